#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>
#include <string>

class TarotReading;

// One row of the readings list: the reader's photo, the package (or reader), and the reading's
// status, red while the reader's latest response is unseen. Main thread only.
class ReadingTableViewCell final : public ui::TableViewCell {
  public:
    static constexpr char reuseIdentifier[] = "Cell";
    ReadingTableViewCell();

    void setReading(std::shared_ptr<TarotReading> shown);
    static double heightForCellWithReading(const TarotReading& reading);
    // The text cut to `maxChars` characters and "..." when longer.
    static std::string summaryText(const std::string& text, std::size_t maxChars);

    void layoutSubviews() override;
    void prepareForReuse() override;

  private:
    std::shared_ptr<TarotReading> reading;
    // The avatar shown until the reader's photo comes, read once for the cell's life: the list
    // fills its rows again at every change the store reports.
    std::shared_ptr<ui::Image> placeholder;
};
