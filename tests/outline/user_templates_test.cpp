/*
 * Checks how a subtree becomes a user template, how templates are limited, inserted and
 * serialized, and how a library keeps them in a settings store. Registration takes a project, a
 * node id, an optional name and the existing list, and yields either a new list or a refusal with
 * or without a message. Insertion takes a template from such a list and places a copy beside the
 * selected node. The library tests open several libraries over one in-memory store to see what was
 * really written.
 */
#include "tests/outline/outline_fixture.h"
#include "host/utf8.h"
#include "tests/support/host/sample_projects.h"
#include "ui/model/memory_settings_store.h"
#include "ui/outline/template_library.h"
#include "ui/outline/user_templates.h"

#include <boost/json/parse.hpp>
#include <gtest/gtest.h>

#include <set>

namespace nivora {
namespace {

using testing::describe;
using testing::nodeTitled;
using testing::outline;

// Wraps the text in a document with a single paragraph. The wrapper stays the same for every text,
// so a plain ASCII letter adds exactly one unit to the serialized length, which the size tests
// rely on.
Body textBody(const std::string& text)
{
    return makeBody(boost::json::object{
        {"type", "doc"},
        {"content",
         boost::json::array{boost::json::object{
             {"type", "paragraph"},
             {"content", boost::json::array{boost::json::object{{"type", "text"}, {"text", text}}}}}}}});
}

TEST(UserTemplates, Utf16LengthCountsSurrogatePairsAsTwo)
{
    EXPECT_EQ(utf16Length("abc"), 3u);
    EXPECT_EQ(utf16Length("日本"), 2u);
    // The emoji is four bytes in UTF-8 and one code point, yet needs two UTF-16 units. Counting
    // bytes or code points would fail here.
    EXPECT_EQ(utf16Length("😀"), 2u);
    EXPECT_EQ(utf16Length("é"), 1u);
}

TEST(UserTemplates, RegistrationCopiesTheSubtreeInArrayOrder)
{
    Project p = outline("A(B!(C),D),E");
    // B now sits after its own child C. A walk down the tree would copy B first, while copying in
    // array order gives C, then B.
    std::swap(p.nodes[1], p.nodes[3]); // array: A, D, C, B, E
    p.nodes[3].tags = {"t"};
    const TemplateRegistration r = registerTemplate(p, "B", std::string("  Mine  "), {});
    ASSERT_TRUE(r.templates);
    EXPECT_TRUE(r.message.empty());
    ASSERT_EQ(r.templates->size(), 1u);
    const UserTemplate& t = r.templates->front();
    EXPECT_EQ(t.name, "Mine");
    ASSERT_EQ(t.nodes.size(), 2u);
    EXPECT_EQ(t.nodes[0].id, "C");
    EXPECT_EQ(t.nodes[1].id, "B");
    EXPECT_EQ(t.nodes[1].parentId, "A"); // points outside the template
    EXPECT_TRUE(t.nodes[1].locked);
    EXPECT_EQ(t.nodes[1].tags, std::vector<std::string>{"t"});

    // A missing name and a blank one both refuse without a message, so a caller must look at
    // templates and not take an empty message for success.
    EXPECT_FALSE(registerTemplate(p, "B", std::nullopt, {}).templates);
    EXPECT_FALSE(registerTemplate(p, "B", std::string(" \t"), {}).templates);
    EXPECT_TRUE(registerTemplate(p, "B", std::string(" \t"), {}).message.empty());
}

TEST(UserTemplates, LimitsAndTheirMessages)
{
    Project p = outline("A,B");
    std::vector<UserTemplate> ten(10, UserTemplate{"id", "n", {}});
    // the eleventh: the name was asked first, then the count refuses
    EXPECT_FALSE(registerTemplate(p, "A", std::nullopt, ten).templates);
    // With the list full and no name given the refusal stays silent. Checking the count first
    // would show the limit text to someone who never entered a name.
    EXPECT_TRUE(registerTemplate(p, "A", std::nullopt, ten).message.empty());
    EXPECT_EQ(registerTemplate(p, "A", std::string("x"), ten).message, "ユーザーテンプレートは10個まで登録できます。");

    // The node array's size sits on the 20,480 boundary, counted in UTF-16 units: a
    // three-byte character counts one.
    const auto sized = [&](std::size_t units) {
        // Each call works on a fresh copy, so the sizes tried below do not add up.
        Project q = p;
        q.nodes[0].body = textBody(std::string(units, 'x'));
        return q;
    };
    Project fits = sized(0);
    // The cost of the node array with an empty text. If it were 400 units, 20,080 letters would
    // fill the template to exactly 20,480, which is still accepted; one letter more is refused.
    const std::size_t base = utf16Length(templateNodesToJsonText({fits.nodes[0]}));
    fits = sized(20480 - base);
    EXPECT_EQ(utf16Length(templateNodesToJsonText({fits.nodes[0]})), 20480u);
    EXPECT_TRUE(registerTemplate(fits, "A", std::string("x"), {}).templates);
    EXPECT_EQ(registerTemplate(sized(20481 - base), "A", std::string("x"), {}).message,
              "1つのテンプレートは20KB以内で登録してください。");
    Project japanese = p;
    std::string kana;
    // In UTF-8 bytes this text is about three times as long as the ASCII one, yet it reaches the
    // same unit count and must be accepted.
    for (std::size_t i = 0; i < 20480 - base; ++i) kana += "あ"; // 3 bytes, 1 unit each
    japanese.nodes[0].body = textBody(kana);
    EXPECT_TRUE(registerTemplate(japanese, "A", std::string("x"), {}).templates);

    // Nine large templates fill the list past 204,800 units.
    std::vector<UserTemplate> nine;
    // Nine of these node arrays hold 184,320 units and a tenth makes 204,800. Names, ids and list
    // punctuation come on top, so the tenth is refused by total size although the count of ten
    // would allow it.
    for (int i = 0; i < 9; ++i) nine.push_back(registerTemplate(fits, "A", std::string("x"), {}).templates->front());
    EXPECT_EQ(registerTemplate(fits, "A", std::string("x"), nine).message, "ユーザーテンプレート全体は200KB以内です。");
    // With eight in the list the new one is the ninth, and the total stays well below the limit.
    nine.resize(8);
    EXPECT_TRUE(registerTemplate(fits, "A", std::string("x"), nine).templates);
}

TEST(UserTemplates, InsertionDeepTemplateAtTopLevel)
{
    Project source = outline("A(B(C(D(E))))");
    const UserTemplate t = registerTemplate(source, "C", std::string("deep"), {}).templates->front();

    Project target = outline("X*,Y");
    // A fixed old time makes it visible if insertion touches updatedAt.
    target.updatedAt = "2001-01-01T00:00:00.000Z";
    target.dirty = false;
    const Project once = *insertTemplate(target, t);
    // The star marks the selected node. It moves from X to the new C, which goes to the end of X's
    // siblings, after Y, and not directly behind X. C was two levels deep in its source and is top
    // level here.
    EXPECT_EQ(describe(once), "X,Y,C*(D(E))");
    // The copy gets a new id but keeps the creation time of the source node.
    EXPECT_EQ(nodeTitled(once, "C").createdAt, nodeTitled(source, "C").createdAt);
    EXPECT_EQ(once.updatedAt, "2001-01-01T00:00:00.000Z");

    const Project twice = *insertTemplate(once, t);
    EXPECT_EQ(describe(twice), "X,Y,C(D(E)),C*(D(E))");
    std::set<std::string> ids;
    for (const OutlineNode& n : twice.nodes) ids.insert(n.id);
    EXPECT_EQ(ids.size(), twice.nodes.size()); // independent copies
    // Not even the first copy keeps the id from the template, so inserting into the source project
    // could not produce a duplicate.
    EXPECT_EQ(ids.count("C"), 0u);
}

TEST(UserTemplates, InsertionBesideANestedSelectionKeepsLocksAndIsDirtyOnly)
{
    Project source = outline("L!(M)");
    const UserTemplate t = registerTemplate(source, "L", std::string("locked"), {}).templates->front();
    // The selected Q lies under P, so the copy becomes the last child of P. Its lock mark "!"
    // survives the trip through the template.
    Project target = outline("P(Q*,R)");
    target.dirty = false;
    Workspace w;
    w.projects = {target};
    // The insertion is given only the workspace and finds its target through the active project
    // id.
    w.activeProjectId = target.id;
    ASSERT_TRUE(insertTemplateIntoWorkspace(w, t));
    EXPECT_EQ(describe(w.projects[0]), "P(Q,R,L*!(M))");
    EXPECT_TRUE(w.projects[0].dirty);
    // The project is marked dirty, but its updatedAt and the workspace's status text stay as they
    // were.
    EXPECT_EQ(w.projects[0].updatedAt, target.updatedAt);
    EXPECT_EQ(w.saveStateText, "保存済み");
}

TEST(TemplateLibrary, StoresTheWholeListAndReadsBadTextAsEmpty)
{
    MemorySettingsStore store;
    // Unreadable stored text counts as an empty list, and the next registration replaces it.
    ASSERT_TRUE(store.write(kTemplatesSettingsKey, "not json"));
    TemplateLibrary library(store);
    EXPECT_TRUE(library.templates().empty());

    const Project p = outline("A(B),C");
    ASSERT_TRUE(library.registerNode(p, "A", std::string("first")));
    ASSERT_TRUE(library.registerNode(p, "C", std::string("second")));
    ASSERT_EQ(library.templates().size(), 2u);

    // A second library over the same store sees both entries, which shows that they reached the
    // store and not just the first library's memory.
    TemplateLibrary reread(store);
    ASSERT_EQ(reread.templates().size(), 2u);
    EXPECT_EQ(reread.templates()[0].name, "first");
    EXPECT_EQ(reread.templates()[0].nodes.size(), 2u);
    // Writing the list out again gives the stored text byte for byte, so nothing is lost or
    // reordered by reading it.
    EXPECT_EQ(templatesToJsonText(reread.templates()), *store.read(kTemplatesSettingsKey));

    ASSERT_TRUE(reread.remove(reread.templates()[0].id));
    // Fresh libraries are used here so that the removal is confirmed from the store, not from the
    // object that performed it.
    EXPECT_EQ(TemplateLibrary(store).templates().size(), 1u);
    EXPECT_EQ(TemplateLibrary(store).templates()[0].name, "second");

    const Result<void> refused = reread.registerNode(p, "A", std::string(""));
    EXPECT_TRUE(refused); // empty name: nothing to say, nothing stored
    EXPECT_EQ(reread.templates().size(), 1u);
}

TEST(TemplateLibrary, BodiesWithDeeplyNestedListsReadBack)
{
    MemorySettingsStore store;
    Project p = outline("A,B");
    // Each list level adds several levels of JSON objects and arrays, and Boost.JSON by default
    // refuses input nested deeper than 32. Eight lists can pass that once they sit inside the
    // template list.
    p.nodes[0].body = test::nestedListBody(8);
    ASSERT_TRUE(TemplateLibrary(store).registerNode(p, "B", std::string("flat")));
    TemplateLibrary library(store);
    ASSERT_TRUE(library.registerNode(p, "A", std::string("deep")));

    const std::vector<UserTemplate> reread = TemplateLibrary(store).templates();
    ASSERT_EQ(reread.size(), 2u); // one deep body must not drop every template
    EXPECT_EQ(templatesToJsonText(reread), *store.read(kTemplatesSettingsKey));
    EXPECT_TRUE(sameJson(*reread[1].nodes[0].body, *p.nodes[0].body));
}

TEST(TemplateLibrary, AFailedWriteKeepsTheListAndSaysWhy)
{
    MemorySettingsStore store;
    TemplateLibrary library(store);
    // The failure is switched on after the library exists, so registration is the step that meets
    // it.
    store.setFailure("disk full");
    const Result<void> r = library.registerNode(outline("A"), "A", std::string("n"));
    ASSERT_FALSE(r);
    EXPECT_EQ(r.error(), "disk full");
    // The entry that could not be stored is not listed either, so the list and the store still
    // agree.
    EXPECT_TRUE(library.templates().empty());
}

TEST(UserTemplates, StoredTextIsCompactWithNonAsciiAsItself)
{
    Project p = outline("A");
    p.nodes[0].title = "日本語";
    const auto list = registerTemplate(p, "A", std::string("名前"), {}).templates;
    const std::string text = templatesToJsonText(*list);
    EXPECT_NE(text.find("\"name\":\"名前\""), std::string::npos);
    EXPECT_NE(text.find("\"title\":\"日本語\""), std::string::npos);
    // Neither the name nor the title contains a colon followed by a space, so a match could only
    // come from spaced-out formatting.
    EXPECT_EQ(text.find(": "), std::string::npos);
    // An escaped character takes six units instead of one, which would use up the size limits much
    // faster for Japanese text.
    EXPECT_EQ(text.find("\\u"), std::string::npos);
}

} // namespace
} // namespace nivora
