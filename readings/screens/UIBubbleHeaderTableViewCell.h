#pragma once

#include "platform/foundation/Date.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableViewCell.h"

#include <memory>
#include <optional>

// The header row above each bubble: the date (medium date, short time) above the first bubble,
// and an empty row of the same height above the others. Main thread only.
class UIBubbleHeaderTableViewCell final : public ui::TableViewCell {
  public:
    static constexpr char reuseIdentifier[] = "tblBubbleHeaderCell";
    static double height() { return 28.0; }
    UIBubbleHeaderTableViewCell();

    void setDate(std::optional<foundation::Date> date);
    std::shared_ptr<ui::Label> label;

    void layoutSubviews() override;
};
