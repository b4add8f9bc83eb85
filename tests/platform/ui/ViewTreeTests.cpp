/*
 * Tests the view tree: sibling order under adding, inserting, reordering and removing; depth-first
 * tag search and refusal of cycles; autoresizing when a parent's frame changes; and point
 * conversion and hit testing under rotation and bounds scrolling. It also covers scroll limits
 * with content insets, the encoder's JSON and text output for a small tree, and label sizing. Each
 * test builds its own views, so no state carries from one test to the next. The helpers let
 * sibling order be stated as a list of tags.
 */
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/View.h"
#include "platform/ui/ViewEncoder.h"

#include <cmath>
#include <gtest/gtest.h>
#include <numbers>

using namespace ui;

namespace {

// Gives a view a number so that its place among its siblings can be read back and compared.
std::shared_ptr<View> tagged(int tag, Rect frame = {}) {
    auto v = std::make_shared<View>(frame);
    v->setTag(tag);
    return v;
}

// Tags come out in subviews() order, bottom first: after adding 1, 2 and 3 the list is {1,2,3},
// with 3 drawn on top.
std::vector<int> tagsOf(const View& parent) {
    std::vector<int> tags;
    for (const auto& child : parent.subviews())
        tags.push_back(child->tag());
    return tags;
}

} // namespace

// Each case starts from a fresh parent holding tags 1, 2 and 3 added in that order, so one case's
// moves never carry into the next.
TEST(ViewTree, ZOrderOperations) {
    struct Case {
        const char* name;
        // The vector keeps the views in the order they were made, so v[0] is always tag 1 whatever
        // the parent's order has become.
        std::function<void(View&, std::vector<std::shared_ptr<View>>&)> act;
        std::vector<int> expected;
    };
    std::vector<Case> cases = {
        {"add appends on top", [](View&, auto&) {}, {1, 2, 3}},
        {"bring to front", [](View& p, auto& v) { p.bringSubviewToFront(*v[0]); }, {2, 3, 1}},
        {"send to back", [](View& p, auto& v) { p.sendSubviewToBack(*v[2]); }, {3, 1, 2}},
        {"insert above", [](View& p, auto& v) { p.insertSubviewAbove(v[0], *v[1]); }, {2, 1, 3}},
        {"insert below", [](View& p, auto& v) { p.insertSubviewBelow(v[2], *v[0]); }, {3, 1, 2}},
        {"re-adding moves to front", [](View& p, auto& v) { p.addSubview(v[1]); }, {1, 3, 2}},
        {"remove", [](View&, auto& v) { v[1]->removeFromSuperview(); }, {1, 3}},
        {"adding to another parent moves it", [](View&, auto& v) { v[2]->addSubview(v[0]); }, {2, 3}},
    };
    for (auto& c : cases) {
        View parent;
        std::vector<std::shared_ptr<View>> views{tagged(1), tagged(2), tagged(3)};
        for (auto& v : views)
            parent.addSubview(v);
        c.act(parent, views);
        EXPECT_EQ(tagsOf(parent), c.expected) << c.name;
    }
}

// Two views carry tag 7. The deeper one sits under a, which was added before root's own tag-7
// child. Finding the deeper one shows that the search goes through a's subtree before it reaches
// root's later child.
TEST(ViewTree, ViewWithTagSearchesDepthFirstAndRefusesCycles) {
    auto root = tagged(0);
    auto a = tagged(1);
    auto deep = tagged(7);
    root->addSubview(a);
    a->addSubview(deep);
    root->addSubview(tagged(7));
    EXPECT_EQ(root->viewWithTag(7), deep);
    EXPECT_EQ(root->viewWithTag(99), nullptr);
    // deep is already below root, so adding root under deep would close a loop; the call leaves
    // deep's subviews empty.
    deep->addSubview(root); // a view cannot contain its own ancestor
    EXPECT_TRUE(deep->subviews().empty());
}

TEST(ViewTree, AutoresizingFollowsTheMask) {
    struct Case {
        unsigned mask;
        Rect expected;
    };
    // The parent grows from 100x100 to 200x150; the child starts at (10, 10, 50, 50).
    std::vector<Case> cases = {
        {AutoresizingNone, {10, 10, 50, 50}},
        {AutoresizingFlexibleWidth, {10, 10, 150, 50}},
        {AutoresizingFlexibleLeftMargin, {110, 10, 50, 50}},
        {AutoresizingFlexibleWidth | AutoresizingFlexibleHeight, {10, 10, 150, 100}},
        {AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin,
         {10, 20, 50, 50}}, // by the margins' sizes
    };
    for (auto& c : cases) {
        auto parent = std::make_shared<View>(Rect{0, 0, 100, 100});
        auto child = std::make_shared<View>(Rect{10, 10, 50, 50});
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        // The parent grows by 100 in width and 50 in height. With only the width flexible, the
        // child's width goes from 50 to 150. With both vertical margins flexible, the extra 50
        // splits 10:40 by the margins' sizes (10 above, 40 below), so y moves from 10 to 20.
        parent->setFrame({0, 0, 200, 150});
        EXPECT_EQ(child->frame(), c.expected) << c.mask;
    }
}

TEST(ViewTree, ConversionAndHitTestingHonourRotationAndScrolling) {
    auto root = std::make_shared<View>(Rect{0, 0, 320, 480});
    auto card = std::make_shared<View>(Rect{100, 100, 100, 50});
    card->setTransform(Transform::rotation(std::numbers::pi / 2)); // now 50 wide, 100 high about (150, 125)
    root->addSubview(card);
    // The card's local origin is 50 left of and 25 above its centre (150,125). A quarter turn maps
    // the offset (-50,-25) to (25,-50), which puts the origin at (175,75).
    Point p = card->convertToWindow({0, 0});
    EXPECT_NEAR(p.x, 175, 1e-9);
    EXPECT_NEAR(p.y, 75, 1e-9);
    // (150,170) is 45 below the centre. That is outside the unrotated box, which reaches 25 below,
    // but inside the rotated one, which reaches 50 below.
    EXPECT_EQ(root->hitTest({150, 170}), card); // inside only once rotated
    // (110,125) is 40 left of the centre. That is inside the unrotated box, 50 each side, but
    // outside the rotated one, 25 each side, so root takes the touch.
    EXPECT_EQ(root->hitTest({110, 125}), root); // inside the unrotated box, outside the card

    auto scroller = std::make_shared<View>(Rect{0, 0, 320, 100});
    // A bounds origin of y 40 scrolls the content up by 40, so the row at y 50 appears at window y
    // 10.
    scroller->setBounds({0, 40, 320, 100});
    auto row = std::make_shared<View>(Rect{0, 50, 320, 20});
    scroller->addSubview(row);
    root->addSubview(scroller);
    EXPECT_EQ(row->windowRect(), (Rect{0, 10, 320, 20}));
    EXPECT_EQ(root->hitTest({5, 15}), row);
}

// Room kept under the content (for a keyboard) lets the user scroll the end of it into sight; once
// the room goes, an offset into it comes back to the content's end.
TEST(ViewTree, AContentInsetLengthensTheScrollUntilItShrinks) {
    // The content is 500 tall in a view 400 tall, so the offset stops at 100. A bottom inset of
    // 216 lets it reach 316. Removing the inset pulls the offset back to 100, and a top inset of
    // 50 allows -50.
    auto scroller = std::make_shared<ScrollView>(Rect{0, 0, 320, 400});
    scroller->setContentSize({320, 500});
    scroller->scrollByUser({0, 1000});
    EXPECT_EQ(scroller->contentOffset(), (Point{0, 100}));
    scroller->setContentInset({0, 0, 216, 0});
    scroller->scrollByUser({0, 1000});
    EXPECT_EQ(scroller->contentOffset(), (Point{0, 316}));
    scroller->setContentInset({});
    EXPECT_EQ(scroller->contentOffset(), (Point{0, 100}));
    scroller->setContentInset({50, 0, 0, 0});
    scroller->scrollByUser({0, -1000});
    EXPECT_EQ(scroller->contentOffset(), (Point{0, -50})) << "room above the content";
}

// Hidden views and views with interaction turned off are both passed over, so the view beneath
// takes the touch. A label added on top is passed over in the same way.
TEST(ViewTree, HitTestingSkipsHiddenAndNonInteractiveViews) {
    auto root = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto below = std::make_shared<View>(Rect{0, 0, 100, 100});
    auto cover = std::make_shared<View>(Rect{0, 0, 100, 100});
    root->addSubview(below);
    root->addSubview(cover);
    EXPECT_EQ(root->hitTest({50, 50}), cover);
    cover->setHidden(true);
    EXPECT_EQ(root->hitTest({50, 50}), below);
    cover->setHidden(false);
    cover->setUserInteractionEnabled(false);
    EXPECT_EQ(root->hitTest({50, 50}), below);
    auto label = std::make_shared<Label>(Rect{0, 0, 100, 100}, "text");
    below->addSubview(label); // labels take no touches
    EXPECT_EQ(root->hitTest({50, 50}), below);
}

// The label's window frame is its frame (5,40), plus the box's origin (10,20), minus the box's
// bounds offset (0,30), which gives (15,30). Fields left at their defaults, such as hidden and an
// alpha of 1, are not written.
TEST(ViewEncoding, WritesWindowFramesAndOnlyTheFieldsThatApply) {
    auto root = std::make_shared<View>(Rect{0, 0, 320, 480});
    auto box = std::make_shared<View>(Rect{10, 20, 100, 50});
    box->setBounds({0, 30, 100, 50});
    auto label = std::make_shared<Label>(Rect{5, 40, 80, 20}, "Hello");
    label->setName("greeting");
    label->setAlpha(0.5);
    box->addSubview(label);
    box->layer().cornerRadius = 7;
    box->setTag(3);
    root->addSubview(box);
    auto tree = ViewEncoder().encodeTree(*root);
    const auto& boxNode = tree["children"][0];
    EXPECT_EQ(boxNode["frame"], foundation::Json::array({10.0, 20.0, 100.0, 50.0}));
    EXPECT_EQ(boxNode["layer"]["cornerRadius"], 7.0);
    EXPECT_EQ(boxNode["tag"], 3);
    EXPECT_FALSE(boxNode.contains("hidden"));
    EXPECT_FALSE(boxNode.contains("alpha"));
    const auto& labelNode = boxNode["children"][0];
    EXPECT_EQ(labelNode["frame"], foundation::Json::array({15.0, 30.0, 80.0, 20.0})); // scrolled up by 30
    EXPECT_EQ(labelNode["name"], "greeting");
    EXPECT_EQ(labelNode["alpha"], 0.5);
    // describe writes one line per node, with each child indented by two more spaces. The label's
    // line includes its default alignment, colour, font and line settings.
    EXPECT_EQ(
        ViewEncoder::describe(boxNode),
        "view [10,20,100,50] layer={cornerRadius:7} tag=3\n"
        "  label [15,30,80,20] align=\"left\" alpha=0.5 color=\"rgba(0,0,0,1)\" "
        "font={lineHeight:20,name:\"HelveticaNeue\",size:17,weight:\"regular\"} lineBreak=\"tail\" lines=1 "
        "name=\"greeting\" text=\"Hello\" textLines=[\"Hello\"]\n");
}

// With a minimum scale factor of 0.5, the 17-point default font may shrink no lower than 8.5 to
// fit within 60 points.
TEST(LabelText, SizesToFitAndShrinksWithinItsMinimum) {
    Label label({0, 0, 100, 0}, "one two three four five six");
    label.setNumberOfLines(0);
    label.sizeToFit();
    EXPECT_LE(label.frame().width(), 100);
    EXPECT_GT(label.frame().height(), label.font().lineHeight() * 2);

    Label shrinking({0, 0, 60, 20}, "a rather long title");
    shrinking.setAdjustsFontSizeToFitWidth(true);
    shrinking.setMinimumScaleFactor(0.5);
    EXPECT_LT(shrinking.effectiveFont().size(), 17);
    EXPECT_GE(shrinking.effectiveFont().size(), 8.5);
}
