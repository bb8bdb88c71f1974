/*
 * Checks the texts and the picture that come with the program: starter titles, usage document,
 * user guide, welcome text and emblem. The document tests flatten a JSON document into one token
 * per block with shapeOf, which takes its text from inlineText, and compare the resulting lists;
 * tokensStartingWith narrows such a list to one kind of block. Japanese and English are compared
 * with fixed wording, while the language loops hold the translations to a common shape. Japanese
 * is also the expected result for an unknown language code.
 */
#include "ui/starter/built_in_documents.h"
#include "ui/starter/emblem.h"
#include "ui/i18n/languages.h"
#include "ui/starter/starter_titles.h"
#include "ui/images/image_data_url.h"
#include "ui/convert/text_conversions.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

#include <QImage>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

namespace nivora {
namespace {

namespace json = boost::json;

// The value must hold a string. The result is a copy, so it does not depend on the document's
// lifetime.
std::string str(const json::value& v)
{
    return std::string(v.as_string());
}

// The text of a block whose content is one paragraph or inline runs, marks ignored.
std::string inlineText(const json::value& block)
{
    std::string text;
    const json::value* content = block.as_object().if_contains("content");
    // A block without content, such as an empty paragraph, counts as empty text.
    if (!content) return text;
    for (const json::value& child : content->as_array()) {
        const json::object& o = child.as_object();
        // A child with text is a run and is appended; any other child is searched in turn. This
        // lets the same function read a list item or a table cell, where the run sits inside a
        // paragraph. Nested texts are joined without a separator.
        if (o.contains("text"))
            text += str(o.at("text"));
        else
            text += inlineText(child);
    }
    return text;
}

// One token per top-level block: "h2 Title", "p Text", "ul 4", "table 9x2".
std::vector<std::string> shapeOf(const json::value& doc)
{
    std::vector<std::string> shape;
    for (const json::value& block : doc.at("content").as_array()) {
        const std::string type = str(block.at("type"));
        if (type == "heading") {
            shape.push_back("h" + std::to_string(block.at("attrs").at("level").as_int64()) + " " + inlineText(block));
        } else if (type == "paragraph") {
            shape.push_back("p " + inlineText(block));
        } else if (type == "bulletList") {
            shape.push_back("ul " + std::to_string(block.at("content").as_array().size()));
        } else if (type == "table") {
            const json::array& rows = block.at("content").as_array();
            // The column count comes from the first row alone, so the table needs at least one row
            // and later rows of another width would go unnoticed here.
            shape.push_back("table " + std::to_string(rows.size()) + "x"
                            + std::to_string(rows.front().at("content").as_array().size()));
        } else {
            // An unexpected block type keeps its place under its bare name, so it breaks a
            // comparison instead of vanishing from it.
            shape.push_back(type);
        }
    }
    return shape;
}

// Returns the matching tokens in their order with the prefix cut off: "h2 Language" with the
// prefix "h2 " gives "Language".
std::vector<std::string> tokensStartingWith(const std::vector<std::string>& shape, const std::string& prefix)
{
    std::vector<std::string> out;
    for (const std::string& token : shape) {
        // Searching backwards from position 0 can match only at the start, so the prefix is not
        // found in the middle of a title.
        if (token.rfind(prefix, 0) == 0) out.push_back(token.substr(prefix.size()));
    }
    return out;
}

std::vector<std::string> otherLanguages()
{
    std::vector<std::string> codes;
    for (const LanguageEntry& language : kLanguages) {
        // Only Japanese is left out. English stays in, so its documents go through the common
        // shape check as well.
        if (std::string(language.code) != "ja") codes.emplace_back(language.code);
    }
    return codes;
}

TEST(StarterTitles, TableRows)
{
    struct Case {
        const char* code;
        StarterTitles titles;
    };
    const Case cases[] = {
        {"ja", {"はじめに", "使い方", "アイデア", "今日考える事", "ユーザーガイド"}},
        {"en", {"Welcome", "How to use", "Ideas", "Things to consider today", "User guide"}},
        {"zh-CN", {"欢迎", "使用方法", "想法", "今天要思考的事", "用户指南"}},
        {"zh-TW", {"歡迎", "使用方法", "想法", "今天要思考的事", "使用者指南"}},
        {"fr", {"Bienvenue", "Mode d’emploi", "Idées", "À réfléchir aujourd’hui", "Guide utilisateur"}},
        {"my", {"ကြိုဆိုပါတယ်", "အသုံးပြုပုံ", "စိတ်ကူးများ", "ယနေ့စဉ်းစားရန်", "အသုံးပြုသူလမ်းညွှန်"}},
        // Not one of the codes: the Japanese titles.
        {"de-DE", {"はじめに", "使い方", "アイデア", "今日考える事", "ユーザーガイド"}},
        {"", {"はじめに", "使い方", "アイデア", "今日考える事", "ユーザーガイド"}},
    };
    for (const Case& c : cases) EXPECT_EQ(starterTitles(c.code), c.titles) << c.code;
}

TEST(StarterTitles, EveryLanguageHasFiveTitles)
{
    for (const LanguageEntry& language : kLanguages) {
        for (std::string_view title : starterTitles(language.code)) EXPECT_FALSE(title.empty()) << language.code;
        if (std::string(language.code) != "ja") {
            // A first title equal to the Japanese one would mean that the language has no titles
            // of its own and got the fallback.
            EXPECT_NE(starterTitles(language.code)[0], starterTitles("ja")[0]) << language.code;
        }
    }
}

TEST(JapaneseUsageDocument, StructureInOrder)
{
    // Lists appear by item count only, so this fixes the order of the blocks and the wording of
    // headings and paragraphs, but not that of the items.
    const std::vector<std::string> expected = {
        "h1 Nivora Outline Version 2.0の使い方",
        "p 左のツリーにノードを作って情報を整理し、右の本文に会話ログやメモをMarkdown形式で記録します。詳しい説明は「テンプレート → ユーザーガイド」をご覧ください。",
        "h2 ノードを整理する",
        "ul 8",
        "h2 文章を記録する",
        "ul 6",
        "h2 ファイルとテンプレート",
        "ul 9",
        "h2 表示言語",
        "p 画面表示はOSの言語設定に合わせて自動選択されます。右上の歯車アイコン「設定」から、言語を手動で切り替えることもできます。",
        "p 日本語、英語、中国語（簡体字・繁体字）、韓国語、スペイン語、フランス語、ドイツ語、イタリア語、ギリシャ語、ポルトガル語、ロシア語、トルコ語、インドネシア語、ベトナム語、フィリピン語（タガログ語）、ネパール語、ミャンマー語に対応しています。",
        "p 標準の「はじめに・使い方」と「ユーザーガイド」は選択中の言語版で開きます。ユーザーのノート本文や読み込んだ文書は自動翻訳されません。",
        "h2 保護と終了",
        "ul 3",
    };
    EXPECT_EQ(shapeOf(usageDocument("ja")), expected);
    // Without an argument the document is the Japanese one.
    EXPECT_EQ(usageDocument(), usageDocument("ja"));
}

TEST(JapaneseUsageDocument, EveryBlockHoldsOneUnmarkedText)
{
    const json::value doc = usageDocument("ja");
    // The pointers refer into doc, which must stay alive and unchanged while they are used.
    std::vector<const json::value*> textHolders;
    for (const json::value& block : doc.at("content").as_array()) {
        if (str(block.at("type")) != "bulletList") {
            // Headings and paragraphs hold their text directly; for a list, the single paragraph
            // inside each item is collected instead.
            textHolders.push_back(&block);
            continue;
        }
        for (const json::value& item : block.at("content").as_array()) {
            const json::array& inItem = item.at("content").as_array();
            ASSERT_EQ(inItem.size(), 1u);
            EXPECT_EQ(str(inItem[0].at("type")), "paragraph");
            textHolders.push_back(&inItem[0]);
        }
    }
    // The sum follows the structure: title, introduction, five section headings, lists of 8, 6 and
    // 9 items, three paragraphs about languages and the closing list of 3, which makes 36.
    ASSERT_EQ(textHolders.size(), 1u + 1u + 5u + 8u + 6u + 9u + 3u + 3u);
    for (const json::value* holder : textHolders) {
        const json::array& content = holder->at("content").as_array();
        ASSERT_EQ(content.size(), 1u) << json::serialize(*holder);
        EXPECT_EQ(str(content[0].at("type")), "text");
        EXPECT_FALSE(content[0].as_object().contains("marks")) << json::serialize(*holder);
    }
    // Block 3 is the first list, after the title, the introduction and one heading. Block 13 is
    // the closing list, whose third item is the last.
    const json::value& firstItem = doc.at("content").at(3).at("content").at(0);
    EXPECT_EQ(inlineText(firstItem), "左下の「ノードを追加」またはEnter：選択中ノードと同じ階層に追加");
    const json::value& lastItem = doc.at("content").at(13).at("content").at(2);
    EXPECT_EQ(inlineText(lastItem), "暗号化.nvxで保存し、未暗号化のJSONバックアップは安全な場所に保管");
}

TEST(EnglishUsageDocument, FirstHeadingAndSections)
{
    const std::vector<std::string> shape = shapeOf(usageDocument("en"));
    ASSERT_FALSE(shape.empty());
    EXPECT_EQ(shape.front(), "h1 How to use Nivora Outline 2.3");
    // The first four sections belong to the usage text alone; the last six appear again in the
    // English user guide below.
    const std::vector<std::string> sections = {
        "Organize nodes",
        "Write and find notes",
        "Save and export",
        "Language",
        "Tab width",
        "Auto-save",
        "Load Markdown into a note",
        "Images and links (Version 2.2)",
        "Importing transparent PNGs",
        "Image gallery, batch download, and resizing",
    };
    EXPECT_EQ(tokensStartingWith(shape, "h2 "), sections);
    // The document ends with the gallery section: its heading and then its list.
    ASSERT_GE(shape.size(), 2u);
    EXPECT_EQ(shape[shape.size() - 2], "h2 Image gallery, batch download, and resizing");
    // Only the kind of the last block is fixed, not its number of items.
    EXPECT_EQ(shape.back().rfind("ul ", 0), 0u) << shape.back();
}

TEST(EnglishUserGuide, HeadingsInOrder)
{
    const std::vector<std::string> shape = shapeOf(userGuideDocument("en"));
    // Comparing the whole list also rules out a second top-level heading.
    EXPECT_EQ(tokensStartingWith(shape, "h1 "), std::vector<std::string>{"Nivora Outline 2.3 — User guide"});
    const std::vector<std::string> sections = {
        "Everyday workflow",
        "Search, save, and share",
        "Templates and languages",
        "Tab width",
        "Auto-save",
        "Load Markdown into a note",
        "Images and links (Version 2.2)",
        "Importing transparent PNGs",
        "Image gallery, batch download, and resizing",
    };
    EXPECT_EQ(tokensStartingWith(shape, "h2 "), sections);
}

TEST(JapaneseUserGuide, HeadingsTableAndLastLine)
{
    const std::vector<std::string> shape = shapeOf(userGuideDocument("ja"));
    const std::vector<std::string> headings = {
        "h1 Nivora Outline Version 2.0 ユーザーガイド",
        "h2 1. 起動と配布版",
        "h2 2. 画面",
        "h2 3. ノードの整理",
        "h2 4. ノート編集と検索",
        "h2 5. 画像（Version 2.0）",
        "h3 取り込みと表示",
        "h3 画像一覧と一括ダウンロード",
        "h2 6. リンク",
        "h3 外部リンク",
        "h3 ページ内IDリンク",
        "h2 7. 保存・自動保存・バックアップ",
        "h3 NVX形式の互換性",
        "h2 8. Markdownの読み込みと出力",
        "h2 9. テンプレートと言語",
        "h2 10. 設定と表示",
        "h2 11. 主なショートカット",
        "h2 12. データを安全に保つ",
    };
    std::vector<std::string> found;
    for (const std::string& token : shape) {
        // Paragraph, list and table tokens start with other letters, so this collects the headings
        // of every level in one ordered list. A bare block type beginning with h would land here
        // too and make the lists differ.
        if (token[0] == 'h') found.push_back(token);
    }
    EXPECT_EQ(found, headings);
    // Nine rows include the header row; the next test reads the same table cell by cell.
    EXPECT_EQ(std::count(shape.begin(), shape.end(), "table 9x2"), 1);
    ASSERT_GE(shape.size(), 2u);
    // The separator is a paragraph of three hyphens, not a block type of its own.
    EXPECT_EQ(shape[shape.size() - 2], "p ---");
    EXPECT_EQ(shape.back(), "p Nivora Outline Version 2.0");
    EXPECT_EQ(userGuideDocument(), userGuideDocument("ja"));
}

TEST(JapaneseUserGuide, ShortcutTableRows)
{
    const json::value doc = userGuideDocument("ja");
    // Rows of all tables go into one list, so a second table in the guide would make the
    // comparison fail.
    std::vector<std::vector<std::string>> rows;
    for (const json::value& block : doc.at("content").as_array()) {
        if (str(block.at("type")) != "table") continue;
        for (const json::value& row : block.at("content").as_array()) {
            std::vector<std::string> cells;
            for (const json::value& cell : row.at("content").as_array()) cells.push_back(inlineText(cell));
            rows.push_back(cells);
        }
    }
    const std::vector<std::vector<std::string>> expected = {
        {"操作", "キー"},
        {"保存", "Ctrl+S"},
        {"ノード名変更", "F2"},
        {"子階層へ移動／親階層へ戻す", "Tab / Shift+Tab"},
        {"同階層で上下へ移動", "Ctrl+↑ / Ctrl+↓"},
        {"元に戻す／やり直す", "Ctrl+Z / Ctrl+Y"},
        {"ズームイン／アウト", "Ctrl++ / Ctrl+-"},
        {"ズームを100%に戻す", "Ctrl+0"},
        {"ページ内検索の次／前", "Enter / Shift+Enter"},
    };
    EXPECT_EQ(rows, expected);
}

TEST(WelcomeText, JapaneseLineByLine)
{
    // This compares the Markdown source itself, so blank lines count and the text must end without
    // a line break.
    EXPECT_EQ(welcomeText("ja"),
              "# Nivora Outline Version 2.3へようこそ\n"
              "\n"
              "会話ログ、アイデア、仕様書を左のアウトラインで整理し、右側のMarkdownノートに記録しましょう。\n"
              "\n"
              "- ノードをドラッグして階層や並び順を整理\n"
              "- ChatGPTやCodexの会話、Markdownの表をコピーして本文へ貼り付け\n"
              "- 暗号化.nvxで保存し、MarkdownやPDFへ出力\n"
              "- 操作の詳細は「使い方」と「ユーザーガイド」を参照");
}

TEST(WelcomeText, English)
{
    EXPECT_EQ(
        welcomeText("en"),
        "# Welcome to Nivora Outline 2.3\n"
        "\n"
        "Organize conversations, ideas, and specifications in the outline, then keep notes in Markdown on the right.\n"
        "\n"
        "- Drag nodes to arrange levels and order\n"
        "- Paste ChatGPT or Codex conversations and Markdown tables\n"
        "- Save encrypted .nvx files or export Markdown and PDF\n"
        "- See How to use and User guide for help");
}

// Every language: heading naming the program and 2.3, one paragraph, four items.
TEST(WelcomeText, SameShapeInEveryLanguage)
{
    for (const LanguageEntry& language : kLanguages) {
        // The welcome text is Markdown, so it is converted to a document first and its shape is
        // taken from the result.
        const std::vector<std::string> shape = shapeOf(textToBody(welcomeText(language.code)));
        // The later lines index three blocks, so a wrong count ends the test at the first language
        // that has it.
        ASSERT_EQ(shape.size(), 3u) << language.code;
        EXPECT_EQ(shape[0].rfind("h1 ", 0), 0u) << language.code;
        EXPECT_NE(shape[0].find("Nivora Outline"), std::string::npos) << language.code;
        EXPECT_NE(shape[0].find("2.3"), std::string::npos) << language.code;
        EXPECT_EQ(shape[1].rfind("p ", 0), 0u) << language.code;
        EXPECT_EQ(shape[2], "ul 4") << language.code;
        // English would be compared with itself and Japanese has its own exact test. Any other
        // language that equals the English text has not been translated.
        if (std::string(language.code) != "en" && std::string(language.code) != "ja") {
            EXPECT_NE(welcomeText(language.code), welcomeText("en")) << language.code;
        }
    }
}

// Base usage text: title with 2.3, a paragraph, four sections of 4, 3, 3 and 2 items; then the
// six added sections. The guide: three sections of four items, then the same six.
TEST(OtherLanguages, UsageAndGuideShapes)
{
    const std::vector<std::string> englishUsage = tokensStartingWith(shapeOf(usageDocument("en")), "h2 ");
    for (const std::string& code : otherLanguages()) {
        // Adds the language code to every failure message in this pass of the loop, so the checks
        // below need not print it.
        SCOPED_TRACE(code);
        const std::vector<std::string> usage = shapeOf(usageDocument(code));
        // Title and introduction make 2 blocks, the four base sections 8 and the six added ones
        // 12, each section being a heading and a list: 22 in all.
        ASSERT_EQ(usage.size(), 2u + 8u + 12u);
        EXPECT_EQ(usage[0].rfind("h1 ", 0), 0u);
        EXPECT_NE(usage[0].find("Nivora Outline"), std::string::npos);
        EXPECT_NE(usage[0].find("2.3"), std::string::npos);
        EXPECT_EQ(usage[1].rfind("p ", 0), 0u);
        const char* baseLists[] = {"ul 4", "ul 3", "ul 3", "ul 2"};
        for (int i = 0; i < 4; ++i) {
            // Section i has its heading at 2 + 2i and its list right after it: for i = 1 these are
            // blocks 4 and 5.
            EXPECT_EQ(usage[2 + 2 * i].rfind("h2 ", 0), 0u) << i;
            EXPECT_EQ(usage[3 + 2 * i], baseLists[i]) << i;
        }
        for (int i = 0; i < 6; ++i) {
            // The added sections start at 10, behind the 2 opening blocks and the 8 of the base
            // sections; the last list is block 21.
            EXPECT_EQ(usage[10 + 2 * i].rfind("h2 ", 0), 0u) << i;
            EXPECT_EQ(usage[11 + 2 * i].rfind("ul ", 0), 0u) << i;
        }
        // Block 16 is the heading of the fourth added section, 10 + 2 * 3. Its version note must
        // read the same in every language.
        EXPECT_NE(usage[16].find("(Version 2.2)"), std::string::npos) << usage[16];

        const std::vector<std::string> guide = shapeOf(userGuideDocument(code));
        ASSERT_EQ(guide.size(), 2u + 6u + 12u);
        EXPECT_EQ(guide[0].rfind("h1 ", 0), 0u);
        EXPECT_NE(guide[0].find("Nivora Outline"), std::string::npos);
        EXPECT_NE(guide[0].find("2.3"), std::string::npos);
        EXPECT_EQ(guide[1].rfind("p ", 0), 0u);
        // The guide has three base sections instead of four, in blocks 2 to 7, so its added
        // sections begin at 8 and not at 10.
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(guide[2 + 2 * i].rfind("h2 ", 0), 0u) << i;
            EXPECT_EQ(guide[3 + 2 * i], "ul 4") << i;
        }
        // The added sections are the same pieces in both documents.
        EXPECT_EQ(std::vector<std::string>(guide.begin() + 8, guide.end()),
                  std::vector<std::string>(usage.begin() + 10, usage.end()));

        if (code != "en") {
            const std::vector<std::string> own = tokensStartingWith(usage, "h2 ");
            // Both sizes limit the loop, because a wrong number of headings is only possible here
            // if an earlier expectation has already failed without ending the test.
            for (std::size_t i = 0; i < own.size() && i < englishUsage.size(); ++i) {
                // A heading equal to the English one points to a missing translation; "Language"
                // is the one heading allowed to match.
                if (englishUsage[i] != "Language") EXPECT_NE(own[i], englishUsage[i]) << i;
            }
        }
    }
}

TEST(BuiltInDocuments, UnknownLanguageGivesJapanese)
{
    EXPECT_EQ(usageDocument("xx"), usageDocument("ja"));
    // Codes are matched with their case, so "EN" is as unknown as "xx" and does not give the
    // English guide.
    EXPECT_EQ(userGuideDocument("EN"), userGuideDocument("ja"));
    EXPECT_EQ(welcomeText("nl"), welcomeText("ja"));
}

TEST(Emblem, PngOf186By182)
{
    const std::string url = emblemPicture();
    EXPECT_EQ(url.rfind("data:image/png;base64,", 0), 0u);
    const std::optional<QByteArray> bytes = decodeDataUrl(url);
    // Stops here if the data could not be decoded, since the bytes are dereferenced next.
    ASSERT_TRUE(bytes);
    QImage image;
    // Naming the format makes the bytes themselves prove to be PNG, not just the prefix of the
    // URL.
    ASSERT_TRUE(image.loadFromData(*bytes, "PNG"));
    EXPECT_EQ(image.width(), 186);
    EXPECT_EQ(image.height(), 182);
    // Drawn in the accent colour, on a transparent ground.
    EXPECT_EQ(image.pixelColor(93, 165), QColor("#667964"));
    // Only the alpha value matters for the corner, since a fully transparent pixel shows no
    // colour.
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
}

} // namespace
} // namespace nivora
