#include "platform/ui/Font.h"
#include "platform/ui/FontFamily.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextView.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using namespace ui;

namespace {

using Lines = std::vector<std::string>;

const std::string paragraph =
    "Hope returns today. Trust that things are healing, and let a generous vision of the "
    "future guide you.";

std::string joinedWords(const Lines& lines) {
    std::string out;
    for (const auto& line : lines)
        out += (out.empty() ? "" : " ") + line;
    return out;
}

// A label of the given frame, number of lines and text.
std::shared_ptr<Label> makeLabel(Rect frame, int lines, std::string text,
                                 LineBreakMode mode = LineBreakMode::TruncateTail) {
    auto label = std::make_shared<Label>(frame, std::move(text));
    label->setNumberOfLines(lines);
    label->setLineBreakMode(mode);
    return label;
}

} // namespace

TEST(TextMetrics, AreTheServedFontFilesOwnAsChromiumDrawsThem) {
    for (auto weight : {FontWeight::Light, FontWeight::Regular, FontWeight::Medium, FontWeight::Bold})
        EXPECT_FALSE(FontFamily::system().typeface(weight).data().empty()) << fontWeightName(weight);
    // Widths and line heights Chromium gave these texts, drawn in the served files without kerning.
    struct Case {
        const char* font;
        double size;
        const char* text;
        double width;
        double lineHeight;
    };
    for (const Case& c :
         {Case{"HelveticaNeue", 17, "Choose Storage Option", 188.0, 20},
          Case{"HelveticaNeue", 13, "Your card for today is The Star, with hope.", 260.83, 16},
          Case{"HelveticaNeue-Light", 36, "The quick brown fox jumps over the lazy dog.", 765.39, 44},
          Case{"HelveticaNeue-Light", 12, "AVATAR fi ffi -> WAVE Tj", 139.39, 15}}) {
        Font font(c.font, c.size);
        EXPECT_NEAR(font.widthOfText(c.text), c.width, 0.05) << c.text;
        EXPECT_EQ(font.lineHeight(), c.lineHeight) << c.text;
    }
    EXPECT_GT(Font::boldSystem(17).widthOfText(paragraph), Font("X-Light", 17).widthOfText(paragraph));
}

// Emoji, which the text family lacks, are measured in the colour emoji font the page draws them
// in, a sequence drawn as one picture (a skin tone, a family joined by U+200D, a flag, a heart asked
// for as an emoji) as one; so a name, a question or a chat bubble holding them is as wide as drawn.
TEST(TextMetrics, EmojiAreMeasuredAsChromiumDrawsThemInTheEmojiFont) {
    EXPECT_FALSE(FontFamily::system().emoji().data().empty());
    // Widths Chromium gave these texts at 17 points in the served files, without kerning.
    const struct {
        const char* text;
        double width;
    } cases[] = {
        {"\U0001F600", 21.211},
        {"Ask the moon \U0001F319\u2728", 157.535},
        {"\U0001F52E\U0001F52E\U0001F52E", 63.633},
        {"Love \u2764\uFE0F you", 99.330},
        {"Hi \U0001F44B\U0001F3FD", 42.606},
        {"\U0001F469\u200D\U0001F469\u200D\U0001F467", 21.211},
        {"\U0001F1EC\U0001F1E7", 21.211},
        {"Star \u2B50", 58.930},
        {"1\uFE0F\u20E3", 21.211},
    };
    const Font font("HelveticaNeue", 17);
    for (const auto& item : cases)
        EXPECT_NEAR(font.widthOfText(item.text), item.width, 0.05) << item.text;
    // Lines of emoji break where the page's would.
    EXPECT_EQ(font.wrap("\U0001F52E\U0001F52E\U0001F52E\U0001F52E\U0001F52E\U0001F52E", 90,
                        LineBreakMode::CharWrap),
              (Lines{"\U0001F52E\U0001F52E\U0001F52E\U0001F52E", "\U0001F52E\U0001F52E"}));
}

// Hebrew and Arabic, which neither the text family nor the emoji font has, are measured in the
// fallback font the page draws them in, Arabic letters in the forms they take joined to their
// neighbours (lam and alef as one); so a question written in them breaks where the page's lines do.
TEST(TextMetrics, HebrewAndArabicAreMeasuredAsChromiumDrawsThemInTheFallbackFont) {
    EXPECT_FALSE(FontFamily::system().fallback().data().empty());
    // Widths Chromium gave these texts at 17 points in the served files, without kerning.
    const struct {
        const char* text;
        double width;
    } cases[] = {
        {"\u05E9\u05DC\u05D5\u05DD \u05E2\u05D5\u05DC\u05DD", 78.625},
        {"\u05DE\u05D4 \u05D9\u05D1\u05D9\u05D0 \u05DC\u05D9 \u05D4\u05DE\u05D7\u05E8?", 131.25},
        {"\u0627\u0644\u0633\u0644\u0627\u0645 \u0639\u0644\u064A\u0643\u0645", 92.125},
        {"\u0647\u0644 \u0633\u0623\u0646\u062A\u0642\u0644 \u0625\u0644\u0649 "
         "\u0627\u0644\u0633\u0627\u062D\u0644\u061F",
         173.672},
        {"\u0645\u064E\u0631\u0652\u062D\u064E\u0628\u064B\u0627 \u0628\u0650\u0643\u064F\u0645\u0652",
         69.531},
        {"\u0643\u0644\u0645\u0629 \u0644\u0627 \u062A\u064F\u0646\u0633\u0649", 91.125},
    };
    const Font font("HelveticaNeue", 17);
    for (const auto& item : cases)
        EXPECT_NEAR(font.widthOfText(item.text), item.width, 0.05) << item.text;
}

// Each weight is read on its first use, which may come from several threads at once (the main
// thread laying out, the server answering the page, a snapshot): all of them get the one file.
TEST(TextMetrics, AWeightAskedForOnSeveralThreadsAtOnceIsReadOnce) {
    std::vector<const Typeface*> seen(8);
    std::vector<std::thread> askers;
    for (std::size_t i = 0; i < seen.size(); ++i)
        askers.emplace_back([&seen, i] { seen[i] = &FontFamily::system().typeface(FontWeight::Medium); });
    for (auto& asker : askers)
        asker.join();
    for (const Typeface* face : seen) {
        EXPECT_EQ(face, seen.front());
        EXPECT_GT(face->advance(U'W'), face->advance(U'i'));
    }
}

// The emoji font is read ahead on the fonts' queue once the first screen is up; a bar's pictogram
// measured on the main thread while that read is under way waits for the one file and measures as
// the page draws it.
TEST(TextMetrics, APictogramMeasuredWhileTheEmojiFontIsReadAheadGetsItsWidth) {
    FontFamily::system().readAhead();
    const Font font("HelveticaNeue", 17);
    EXPECT_NEAR(font.widthOfText("\U0001F5D1"), 21.211, 0.05);
}

TEST(TextMetrics, NamesGiveTheWeight) {
    struct Case {
        const char* name;
        FontWeight weight;
    };
    for (const Case& c :
         {Case{"HelveticaNeue", FontWeight::Regular}, Case{"HelveticaNeue-Light", FontWeight::Light},
          Case{"HelveticaNeue-UltraLight", FontWeight::Light},
          Case{"HelveticaNeue-Medium", FontWeight::Medium}, Case{"HelveticaNeue-Bold", FontWeight::Bold},
          Case{"HelveticaNeue-CondensedBold", FontWeight::Bold}}) {
        EXPECT_EQ(Font(c.name, 12).weight(), c.weight) << c.name;
        EXPECT_EQ(fontWeightNamed(fontWeightName(c.weight)), c.weight);
    }
    EXPECT_FALSE(fontWeightNamed("../regular"));
}

TEST(TextWrapping, BreaksAtTheLastSpaceThatFitsAndLosesNoWord) {
    const Font font = Font::system(18);
    for (double width : {140.0, 300.0}) {
        const Lines lines = font.wrap(paragraph, width);
        EXPECT_EQ(joinedWords(lines), paragraph) << width;
        for (std::size_t i = 0; i < lines.size(); ++i) {
            EXPECT_LE(font.widthOfText(lines[i]), width) << lines[i];
            EXPECT_EQ(lines[i].front() == ' ' || lines[i].back() == ' ', false) << lines[i];
            // The next line's first word would not have fitted on this one.
            if (i + 1 < lines.size() && lines[i].find(' ') != std::string::npos) {
                EXPECT_GT(font.widthOfText(lines[i] + " " + lines[i + 1].substr(0, lines[i + 1].find(' '))),
                          width);
            }
        }
    }
}

TEST(TextWrapping, KeepsParagraphsAndBreaksInsideWordsOnlyWhenTheyAloneAreTooWide) {
    const Font font = Font::system(17);
    const double narrow = font.widthOfText("Numerology") - 1;
    struct Case {
        std::string text;
        double width;
        LineBreakMode mode;
        Lines expected;
    };
    for (const Case& c : {
             Case{"one\n\ntwo three", 500, LineBreakMode::WordWrap, {"one", "", "two three"}},
             Case{"one\r\ntwo\n", 500, LineBreakMode::WordWrap, {"one", "two"}},
             Case{"Your palm\rPhotograph the palm",
                  500,
                  LineBreakMode::WordWrap,
                  {"Your palm", "Photograph the palm"}},
             Case{"one\r\rtwo\r", 500, LineBreakMode::WordWrap, {"one", "", "two"}},
             Case{"one\rtwo", 0, LineBreakMode::WordWrap, {"one", "two"}},
             Case{"a Numerology b", narrow, LineBreakMode::WordWrap, {"a", "Numerolog", "y b"}},
             Case{"a Numerology", 0, LineBreakMode::WordWrap, {"a Numerology"}},
             Case{"", 100, LineBreakMode::WordWrap, {}},
         }) {
        EXPECT_EQ(font.wrap(c.text, c.width, c.mode), c.expected) << c.text;
    }
    const Lines chars = font.wrap("Tarot Numerology", font.widthOfText("Tarot Num"), LineBreakMode::CharWrap);
    EXPECT_EQ(chars, (Lines{"Tarot Num", "erology"}));
}

TEST(TextWrapping, NeverSplitsACharacter) {
    const Font font = Font::system(17);
    const std::string text = "crème brûlée à la française — ✨ «très» bien";
    for (double width : {8.0, 20.0, 45.0}) {
        const Lines lines = font.wrap(text, width, LineBreakMode::CharWrap);
        std::string rejoined;
        for (const auto& line : lines) {
            ASSERT_FALSE(line.empty());
            EXPECT_NE(static_cast<unsigned char>(line.front()) & 0xC0, 0x80) << line;
            rejoined += line;
        }
        std::string withoutSpaces = text;
        std::erase(withoutSpaces, ' ');
        std::erase(rejoined, ' ');
        EXPECT_EQ(rejoined, withoutSpaces) << width;
    }
}

TEST(TextTruncation, ShortensWhereTheModeSaysAndStaysWithinTheWidth) {
    const Font font = Font::system(17);
    const std::string text = "The Wheel of Fortune";
    struct Case {
        LineBreakMode mode;
        std::string expected; // exactly as wide as the room given
    };
    for (const Case& c :
         {Case{LineBreakMode::TruncateTail, "The Wheel o\u2026"},
          Case{LineBreakMode::TruncateHead, "\u2026of Fortune"}, Case{LineBreakMode::Clip, "The Wheel of"},
          Case{LineBreakMode::CharWrap, "The Wh"}}) {
        EXPECT_EQ(font.truncated(text, font.widthOfText(c.expected), c.mode), c.expected);
        EXPECT_EQ(font.truncated(text, font.widthOfText(c.expected) - 0.5, c.mode) == c.expected, false);
    }
    const double width = font.widthOfText("The Wheel of");
    const std::string middle = font.truncated(text, width, LineBreakMode::TruncateMiddle);
    EXPECT_TRUE(middle.starts_with("The") && middle.ends_with("une")) << middle;
    EXPECT_NE(middle.find("\u2026"), std::string::npos) << middle;
    EXPECT_LE(font.widthOfText(middle), width);

    EXPECT_EQ(font.truncated(text, 500, LineBreakMode::TruncateTail), text);
    EXPECT_EQ(font.truncated(text, 500, LineBreakMode::TruncateTail, Ellipsis::Always), text + "\u2026");
    EXPECT_EQ(font.truncated(text, 3, LineBreakMode::TruncateTail), "");
}

TEST(LabelLines, DrawsOnlyWholeLinesAndMarksTheCutWithAnEllipsis) {
    const Font font = Font::system(17);
    const double line = font.lineHeight();
    // Three and a half lines of room: three are drawn, the last ending in an ellipsis.
    const Lines drawn = makeLabel({0, 0, 160, line * 3.5}, 0, paragraph)->textLines();
    ASSERT_EQ(drawn.size(), 3u);
    EXPECT_TRUE(drawn.back().ends_with("\u2026")) << drawn.back();
    for (const auto& text : drawn)
        EXPECT_LE(font.widthOfText(text), 160) << text;

    EXPECT_EQ(makeLabel({0, 0, 160, 500}, 2, paragraph)->textLines().size(), 2u);
    EXPECT_FALSE(makeLabel({0, 0, 160, line * 3.5}, 0, paragraph, LineBreakMode::WordWrap)
                     ->textLines()
                     .back()
                     .ends_with("\u2026"));

    const Lines single = makeLabel({0, 0, 100, 5}, 1, paragraph)->textLines();
    ASSERT_EQ(single.size(), 1u);
    EXPECT_TRUE(single.front().starts_with("Hope r"));
    EXPECT_TRUE(single.front().ends_with("\u2026"));
    EXPECT_EQ(makeLabel({0, 0, 500, 20}, 1, "first\nsecond")->textLines(), (Lines{"first\u2026"}));
    const double twoWords = font.widthOfText("Hope returns") + 1;
    EXPECT_EQ(makeLabel({0, 0, twoWords, 20}, 1, paragraph, LineBreakMode::WordWrap)->textLines(),
              (Lines{"Hope returns"}));
}

TEST(LabelLines, ALabelSizedToFitDrawsItsWholeText) {
    for (double width : {120.0, 238.0, 500.0}) {
        auto label = makeLabel({0, 0, width, 0}, 0, paragraph);
        label->setFont(Font("HelveticaNeue-Light", 20));
        const Size fitted = label->sizeThatFits({width, 0});
        label->setFrame({0, 0, width, fitted.height});
        const Lines drawn = label->textLines();
        EXPECT_EQ(joinedWords(drawn), paragraph) << width;
        EXPECT_EQ(fitted.height, label->font().lineHeight() * static_cast<double>(drawn.size()));
        EXPECT_LE(fitted.width, width);
    }
}

TEST(LabelLines, ShrinksTheFontUntilTheTextFitsItsLines) {
    auto label = makeLabel({0, 0, 300, 60}, 0, paragraph);
    label->setFont(Font("HelveticaNeue-Light", 24));
    label->setAdjustsFontSizeToFitWidth(true);
    label->setMinimumScaleFactor(0.5);
    const Font shrunk = label->effectiveFont();
    EXPECT_LT(shrunk.size(), 24);
    EXPECT_GE(shrunk.size(), 12);
    const Lines drawn = label->textLines();
    EXPECT_EQ(joinedWords(drawn), paragraph);
    EXPECT_LE(shrunk.lineHeight() * static_cast<double>(drawn.size()), 60);
}

TEST(TextViewContent, IsAsTallAsItsWrappedTextSoTheLastLineCanBeScrolledTo) {
    auto textView = std::make_shared<TextView>(Rect{0, 0, 200, 100});
    TextView& view = *textView;
    view.setEditable(false);
    view.setFont(Font("HelveticaNeue-Light", 20));
    std::string text;
    for (int i = 0; i < 6; ++i)
        text += paragraph + "\n\n";
    view.setText(text);
    view.layoutIfNeeded();
    const Lines lines = view.textLines();
    EXPECT_EQ(view.contentSize().height, 16 + 24 * static_cast<double>(lines.size())); // 8 above, 8 below
    view.scrollByUser({0, 1e6});
    EXPECT_EQ(view.contentOffset().y, view.contentSize().height - 100);

    // A font change lays the text out again.
    view.setFont(Font("HelveticaNeue-Light", 10));
    view.layoutIfNeeded();
    EXPECT_LT(view.contentSize().height, 16 + 24 * static_cast<double>(lines.size()));
    EXPECT_EQ(view.contentSize().height,
              16 + view.font().lineHeight() * static_cast<double>(view.textLines().size()));
}
