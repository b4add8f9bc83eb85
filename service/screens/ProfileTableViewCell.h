#pragma once

#include "platform/ui/TableViewCell.h"

#include <memory>

class TarotReader;

// The row of a reader in the readers lists: photograph, name and short introduction, as tall as the
// introduction needs. Main thread only.
class ProfileTableViewCell final : public ui::TableViewCell {
  public:
    explicit ProfileTableViewCell(std::string reuseIdentifier);

    std::shared_ptr<TarotReader> profile;
    void setProfile(std::shared_ptr<TarotReader> reader);
    // The introduction's height at 14 points in 200 points of width, plus 45; at least 70.
    static double heightForCellWithProfile(const TarotReader& reader);
    // The readers' placeholder portrait, shown until a photograph arrives.
    static std::shared_ptr<ui::Image> readerAvatar();

    void layoutSubviews() override;
};
