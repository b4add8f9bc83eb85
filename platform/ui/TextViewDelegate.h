#pragma once

#include "platform/ui/TextInputTraits.h"

#include <string>

namespace ui {

class TextView;

// Told about editing in a text view and asked to allow it. Optional methods.
class TextViewDelegate {
  public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView&) { return true; }
    virtual void textViewDidBeginEditing(TextView&) {}
    virtual void textViewDidEndEditing(TextView&) {}
    virtual bool textViewShouldChangeText(TextView&, TextRange, const std::string& /*replacement*/) {
        return true;
    }
    virtual void textViewDidChange(TextView&) {}
};

} // namespace ui
