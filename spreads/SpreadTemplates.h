#pragma once

#include "spreads/SpreadTemplate.h"

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TarotDeck;

// The index of the spread database's category and template names and their orderings, read once
// per process for the pickers, the saved-spread lists and the favourites. A reader that fails
// logs and leaves its part empty, so the pickers show no rows. Built on first use (any thread);
// read on the main thread; never rebuilt.
class SpreadTemplates final {
  public:
    using TitleMap = std::map<unsigned, std::string>;

    static SpreadTemplates& getInstance();
    // Reads the index from the bundle's database now; the app uses getInstance().
    SpreadTemplates();

    // Title of a template or category; none for an unknown id.
    std::optional<std::string> getTemplateName(unsigned spreadID) const;
    std::optional<std::string> getCategoryName(unsigned categoryID) const;

    // The templates of a category in ascending priority, each bound to `deck`; an empty list for a
    // category without templates; none when the database cannot be opened.
    static std::optional<std::vector<std::shared_ptr<SpreadTemplate>>>
    getCategorySpreadTemplates(unsigned categoryID, const std::shared_ptr<TarotDeck>& deck);

    // category id -> template id -> title; a category is present once it has a template row.
    const std::map<unsigned, TitleMap> categories;
    const TitleMap templateNames;
    // Template ids by category, then priority: the list of all spreads.
    const std::vector<unsigned> templateNameKeys;
    const TitleMap categoryNames;
    // Category ids in ascending numeric order: the rows of the category picker.
    const std::vector<unsigned> categoryNameKeys;

  private:
    struct TemplateNameIndex {
        TitleMap names;
        std::vector<unsigned> keys;
    };
    struct Index {
        std::map<unsigned, TitleMap> categories;
        TemplateNameIndex templates;
        TitleMap categoryNames;
    };
    explicit SpreadTemplates(Index index);

    // Each reader runs its own query on its own connection, in this order.
    static Index readIndex();
    static std::map<unsigned, TitleMap> readCategories();
    static TemplateNameIndex readTemplateNames();
    static TitleMap readCategoryNames();
};
