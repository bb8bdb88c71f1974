/*
 * Fixes the exact text and the file name of the JSON backup of a project. Layout and key order are
 * compared as strings, and the text is then parsed again to show that it still holds the project's
 * values.
 */
#include "ui/shell/json_backup.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

using namespace nivora;

TEST(JsonBackup, IndentsByTwoSpacesAndKeepsEmptyContainersShort)
{
    const boost::json::value value = boost::json::parse(R"({"a":1,"b":[true,null,"x"],"c":{},"d":[]})");
    EXPECT_EQ(indentedJson(value),
              "{\n  \"a\": 1,\n  \"b\": [\n    true,\n    null,\n    \"x\"\n  ],\n  \"c\": {},\n  \"d\": []\n}");
}

TEST(JsonBackup, HoldsFormatEncryptedAndProjectInThisOrder)
{
    Project project;
    project.id = "p1";
    project.name = "a/b 計画";
    project.selectedId = "";
    project.dirty = true;
    project.updatedAt = "2025-01-01T00:00:00.000Z";
    const std::string text = jsonBackupText(project);
    // Searching backwards from position 0 can only match at the start, so this tests a prefix and
    // leaves the later project fields open.
    EXPECT_EQ(
        text.rfind(
            "{\n  \"format\": \"nivora-outline-web-v1\",\n  \"encrypted\": false,\n  \"project\": {\n    \"id\": \"p1\",\n",
            0),
        0u)
        << text;
    const boost::json::value back = boost::json::parse(text);
    EXPECT_EQ(back.at("project").at("name").as_string(), "a/b 計画");
    EXPECT_EQ(back.at("project").at("nodes").as_array().size(), 0u);
    // The name field itself, not the display name, and no character replaced.
    EXPECT_EQ(jsonBackupFileName(project), QString::fromUtf8("a/b 計画.nvx.json"));
    // An empty name leaves the bare suffix; no fallback name is put in.
    project.name = "";
    EXPECT_EQ(jsonBackupFileName(project), ".nvx.json");
}
