/*
 * Builds zip packages in memory and follows SpriteAnimData from listing the templates in a package
 * to reading them on demand and unloading them. Loading only lists entries and refuses names that
 * clash; a document is parsed at its first Find or by ReadAll, so a broken template shows up there
 * and not in the load. Loads run either through a task on a frame loop, with success and failure
 * callbacks, or directly through LoadNow, which returns the error text. The last test covers the
 * installed, process-wide templates that the fixture swaps in and out.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/base/Log.h"
#include "engine/files/Package.h"
#include "engine/files/ZipWriter.h"
#include "engine/spriteanim/SpriteAnimDocument.h"
#include "engine/tasks/FrameLoop.h"
#include "engine/tasks/TaskOwner.h"
#include "spriteanim/SpriteAnimData.h"
#include "support/SpriteAnimFixture.h"

namespace {

using kw::SpriteAnimData;
using kwtest::SpriteAnimFixture;

// Adds the entries in the order given, which the tests on clashing names rely on. The name
// "ssdata" comes back in the package's own errors. A failed open is recorded with EXPECT, because
// ASSERT cannot be used in a function that returns a value, and the caller then gets a null
// package.
std::shared_ptr<engine::Package> Open(
    const std::vector<std::pair<std::string, std::string>>& _entries) {
    engine::ZipWriter writer;
    for (const auto& [path, bytes] : _entries) {
        writer.Add(path, bytes);
    }
    auto opened = engine::Package::OpenBytes(writer.ToBytes(), "ssdata");
    EXPECT_TRUE(opened.package) << opened.error;
    return opened.package;
}

// Counts instead of flags, so a callback that ran twice during the load would be noticed.
struct LoadRun {
    int success = 0;
    int failed = 0;
    int frames = 0;
};

// Starts the load as a task and runs frames until one of the callbacks has fired. If the load
// finishes inside Start, no frame is run and frames stays 0. The limit of 100 frames keeps a load
// that calls neither from hanging the test.
LoadRun RunLoad(SpriteAnimData& _data, std::shared_ptr<engine::Package> _package) {
    LoadRun run;
    engine::FrameLoop loop;
    engine::TaskOwner owner;
    std::function<void()> success = [&run] { ++run.success; };
    std::function<void()> failed = [&run] { ++run.failed; };
    loop.Start(owner, _data.Load(std::move(_package), success, failed));
    while (run.success + run.failed == 0 && run.frames < 100) {
        loop.RunFrame();
        ++run.frames;
    }
    return run;
}

TEST(SpriteAnimData, TemplatesAreTheEntriesOfTheTemplateFolderNamedUpToTheFirstDot) {
    struct Case {
        const char* path;
        const char* name;
    };
    // The folder has to be called exactly "anim" but may lie below another one.
    // "other_item.ss.json" is cut at its first dot, giving "other_item". An empty name means the
    // entry is no template, as for the folder entry "anim/" itself.
    const Case cases[] = {
        {"anim/chara.json", "chara"},
        {"anim/other_item.ss.json", "other_item"},
        {"pack/anim/fx_hit.json", "fx_hit"},
        {"anim/atlas/chara.png", ""},
        {"ui/Title.json", ""},
        {"anim.json", ""},
        {"animation/chara.json", ""},
        {"anim/", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SpriteAnimData::TemplateName(c.path), c.name) << c.path;
    }
}

TEST(SpriteAnimData, LoadListsTheTemplatesAndEachIsReadWhenFirstAskedFor) {
    const std::string chara = SpriteAnimFixture::Character(3);
    // The three and one animations tell the two documents apart. The entry under "ui" is not even
    // JSON, yet ReadAll reports no error below, because entries outside the template folder are
    // not parsed.
    auto package = Open({{"anim/chara.json", chara},
                         {"ui/Title.json", "not a template"},
                         {"fx/anim/hit.v2.json", SpriteAnimFixture::Character(1)}});
    SpriteAnimData data;
    LoadRun run = RunLoad(data, package);
    EXPECT_EQ(run.success, 1);
    EXPECT_EQ(run.failed, 0);
    EXPECT_EQ(run.frames, 0);  // done when started: nothing is read while loading
    ASSERT_EQ(data.SSTemplates().size(), 2u);
    EXPECT_EQ(data.SSTemplates().at("hit"), "fx/anim/hit.v2.json");
    const auto chara1 = data.Find("chara");
    ASSERT_NE(chara1, nullptr);
    EXPECT_EQ(chara1->Animations().size(), 3u);
    EXPECT_EQ(chara1->FileName(), "anim/chara.json");
    EXPECT_EQ(data.Find("chara"), chara1);  // read once, then the same document
    EXPECT_EQ(data.Find("hit")->Animations().size(), 1u);
    EXPECT_EQ(data.Find("Title"), nullptr);
    EXPECT_EQ(data.ReadAll(), "");
    EXPECT_EQ(data.Package(), package);

    // Unload forgets the templates and releases the package; a document already taken stays.
    data.Unload();
    EXPECT_TRUE(data.SSTemplates().empty());
    EXPECT_EQ(data.Find("chara"), nullptr);
    EXPECT_TRUE(package->IsReleased());
    EXPECT_EQ(data.Package(), nullptr);
    EXPECT_EQ(chara1->Parts().size(), 16u);
    data.Unload();  // nothing held: nothing happens
}

TEST(SpriteAnimData, LoadFailsOnATakenName) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> entries;
        std::string error;
    };
    // The first case clashes by template name, as "a.json" and "a.old.json" both shorten to "a".
    // The other two clash by file name across folders, and there the earlier entry need not be a
    // template. The error names the later entry each time.
    const Case cases[] = {
        {{{"anim/a.json", SpriteAnimFixture::Character(1)},
          {"anim/a.old.json", SpriteAnimFixture::Character(1)}},
         "SpriteAnimData: anim/a.old.json: a second template named \"a\""},
        {{{"x/anim/a.json", SpriteAnimFixture::Character(1)},
          {"y/anim/a.json", SpriteAnimFixture::Character(1)}},
         "SpriteAnimData: y/anim/a.json cannot be read by its name (another entry has it)"},
        {{{"ui/a.json", "{}"}, {"anim/a.json", SpriteAnimFixture::Character(1)}},
         "SpriteAnimData: anim/a.json cannot be read by its name (another entry has it)"},
    };
    for (const Case& c : cases) {
        auto package = Open(c.entries);
        // A fresh capture per case, so the count of 1 covers this load alone.
        engine::LogCapture log;
        SpriteAnimData data;
        LoadRun run = RunLoad(data, package);
        EXPECT_EQ(run.failed, 1) << c.error;
        EXPECT_EQ(run.success, 0) << c.error;
        EXPECT_EQ(data.LastError(), c.error);
        EXPECT_EQ(log.Count(c.error), 1) << c.error;

        SpriteAnimData now;
        // The direct load reports the same text as its return value, where an empty string would
        // mean success.
        EXPECT_EQ(now.LoadNow(Open(c.entries)), c.error);
    }
}

TEST(SpriteAnimData, ATemplateThatCannotBeReadIsAbsentAndLoggedOnce) {
    struct Case {
        const char* what;
        bool release;
        std::string error;
    };
    // The first case breaks the content of "b". In the second "b" is valid, so the released
    // package is the one reason it cannot be read.
    const Case cases[] = {
        {"does not parse", false, "anim/b.json: atlas: expected a string, found a number"},
        {"package released before the first look-up", true,
         "SpriteAnimData: reading anim/b.json failed: ssdata: package released"},
    };
    for (const Case& c : cases) {
        auto package = Open({{"anim/a.json", SpriteAnimFixture::Character(1)},
                             {"anim/b.json", c.release ? SpriteAnimFixture::Character(1)
                                                       : std::string(R"({"atlas": 1})")}});
        SpriteAnimData data;
        ASSERT_EQ(data.LoadNow(package), "") << c.what;
        ASSERT_NE(data.Find("a"), nullptr) << c.what;  // read before the release
        if (c.release) {
            package->Release();
        }
        engine::LogCapture log;
        EXPECT_EQ(data.Find("b"), nullptr) << c.what;
        // The second look-up returns null again without another log line: the failure is
        // remembered, and TemplateError gives its text.
        EXPECT_EQ(data.Find("b"), nullptr) << c.what;
        EXPECT_EQ(log.Count(c.error), 1) << c.what;
        EXPECT_EQ(data.TemplateError("b"), c.error) << c.what;
        // "a" has been read already, so ReadAll reports just the error of "b", even with the
        // package released.
        EXPECT_EQ(data.ReadAll(), c.error) << c.what;
        EXPECT_NE(data.Find("a"), nullptr) << c.what;  // what was read stays
        EXPECT_EQ(data.TemplateError("a"), "") << c.what;
    }
}

TEST(SpriteAnimFixture, InstallsItsTemplatesAsTheRootsAndPutsThePreviousBack) {
    // Compared with whatever was installed before, null or not, so the test does not depend on
    // what ran earlier.
    const SpriteAnimData* before = SpriteAnimData::Installed();
    {
        SpriteAnimFixture outer;
        // Constructing a fixture installs nothing; that takes InstallAsRoot.
        EXPECT_EQ(SpriteAnimData::Installed(), before);
        outer.InstallAsRoot();
        EXPECT_EQ(SpriteAnimData::Installed(), &outer.Data());
        ASSERT_NE(outer.Data().Find("chara"), nullptr);
        EXPECT_EQ(outer.Data().Find("chara")->Animations().size(), 20u);
        {
            SpriteAnimFixture inner({{"fx", SpriteAnimFixture::Character(2)}});
            inner.InstallAsRoot();
            EXPECT_EQ(SpriteAnimData::Installed(), &inner.Data());
        }
        // Leaving the inner scope put the outer templates back. Nested fixtures therefore have to
        // end in the reverse order of their installs, which block scopes guarantee.
        EXPECT_EQ(SpriteAnimData::Installed(), &outer.Data());
    }
    EXPECT_EQ(SpriteAnimData::Installed(), before);
}

}  // namespace
