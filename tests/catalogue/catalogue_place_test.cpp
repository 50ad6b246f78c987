// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/catalogue_place.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

// Runs ChooseCatalogue over a table of sources and made-up file sets, so the result does not
// depend on the machine's own files. The cases fix the order of named file, user catalogue and
// system catalogue, together with the origin reported for each.
const std::string kSystem = "/usr/share/tarvisto/Einstellungen/Abkürzungen.ini";

struct Case {
    const char* name;
    CatalogueSources sources;
    std::set<std::string> present;
    std::string path;
    CatalogueOrigin origin;
};

class ChooseCatalogueTest : public testing::TestWithParam<Case> {};

TEST_P(ChooseCatalogueTest, PicksTheFirstSourceThatApplies) {
    const Case& c = GetParam();
    // Answers the question whether a file exists from the case's set alone.
    const CataloguePlace place = ChooseCatalogue(
        c.sources, [&](const std::string& path) { return c.present.count(path) > 0; });
    EXPECT_EQ(place.path, c.path);
    EXPECT_EQ(place.origin, c.origin);
}

// The user path when XDG_DATA_HOME is empty or relative; the part from tarvisto on is the same as
// in kUserXdg.
const std::string kUserDefault = "/home/a/.local/share/tarvisto/Einstellungen/Abkürzungen.ini";
const std::string kUserXdg = "/xdg/tarvisto/Einstellungen/Abkürzungen.ini";

// The named file and kSystem are missing from the sets where they are chosen: neither has to exist
// to be returned. A user catalogue is taken only if present.
INSTANTIATE_TEST_SUITE_P(
    Sources, ChooseCatalogueTest,
    testing::Values(
        Case{"NamedWinsEvenWhenMissing",
             {"/tmp/k.ini", "", "/home/a", kSystem},
             {kUserDefault},
             "/tmp/k.ini",
             CatalogueOrigin::Named},
        Case{"UserUnderHome",
             {"", "", "/home/a", kSystem},
             {kUserDefault},
             kUserDefault,
             CatalogueOrigin::User},
        Case{"UserUnderXdgDataHome",
             {"", "/xdg", "/home/a", kSystem},
             {kUserXdg, kUserDefault},
             kUserXdg,
             CatalogueOrigin::User},
        Case{"RelativeXdgDataHomeIsIgnored",
             {"", "xdg", "/home/a", kSystem},
             {kUserDefault},
             kUserDefault,
             CatalogueOrigin::User},
        Case{"NoUserCatalogue", {"", "", "/home/a", kSystem}, {}, kSystem, CatalogueOrigin::System},
        Case{"NoHomeAtAll",
             {"", "", "", kSystem},
             {kUserDefault},
             kSystem,
             CatalogueOrigin::System}),
    [](const testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Fixes just the leading slash and the end of the path, so the folder it is installed under may
// differ.
TEST(SystemCataloguePath, LiesInTheProgramFolder) {
    const std::string path = SystemCataloguePath();
    EXPECT_EQ(path.front(), '/');
    EXPECT_TRUE(path.ends_with("/tarvisto/Einstellungen/Abkürzungen.ini")) << path;
}

}  // namespace
