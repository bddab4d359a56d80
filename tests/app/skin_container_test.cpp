// The skin container: all 68 ids load from the compiled-in skin in
// their order, a skin folder replaces them (png before bmp) one file at a
// time, a folder file that is missing or cannot be read keeps the compiled-in
// bitmap, an id that loads nowhere gives null, reloading replaces, and the
// layout table.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include <QColor>
#include <QImage>
#include <QPixmap>

#include "skin/skin_container.h"
#include "skin/skin_ids.h"
#include "skin/skin_layout.h"
#include "tests/support/temp_dir.h"

namespace nym {
namespace {

// Every test starts without NYM_SKIN_DIR, and puts it back afterwards.
class Skin : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* old = std::getenv("NYM_SKIN_DIR")) saved_ = old, hadSaved_ = true;
        ::unsetenv("NYM_SKIN_DIR");
    }
    void TearDown() override {
        if (hadSaved_) ::setenv("NYM_SKIN_DIR", saved_.c_str(), 1);
        else ::unsetenv("NYM_SKIN_DIR");
    }
    static void WriteImage(const std::string& path, int w, int h, QColor colour, const char* format) {
        QImage image(w, h, QImage::Format_RGB32);
        image.fill(colour);
        ASSERT_TRUE(image.save(QString::fromStdString(path), format));
    }
    // Loads `container` from the skin folder `folder`.
    static void LoadFolder(CQMXNymSoftGUIContainer& container, const std::string& folder) {
        container.SetSkinFolder(folder);
        container.SetUseSkinFolder(true);
        container.LoadSkin();
    }

private:
    std::string saved_;
    bool hadSaved_ = false;
};

TEST_F(Skin, SixtyEightIdsInLoadOrder) {
    const int expected[] = {511, 500, 501, 502, 503, 504, 505, 506, 507, 508, 512, 509, 100, 101, 102, 103, 104,
                            105, 106, 107, 108, 109, 110, 111, 112, 113, 120, 121, 122, 123, 124, 125, 600, 201,
                            202, 203, 204, 205, 206, 207, 250, 251, 252, 253, 300, 301, 302, 303, 304, 305, 306,
                            307, 404, 405, 510, 254, 255, 550, 551, 552, 553, 554, 555, 556, 557, 558, 900, 130};
    ASSERT_EQ(skin::kBitmapCount, 68);
    for (int i = 0; i < 68; ++i) EXPECT_EQ(skin::kBitmapIds[i], expected[i]) << "position " << i;
}

TEST_F(Skin, AllIdsLoadFromTheCompiledInSkin) {
    CQMXNymSoftGUIContainer container;
    EXPECT_FALSE(container.UseSkinFolder());
    EXPECT_EQ(container.SkinFolder(), "");
    container.LoadSkin();
    EXPECT_EQ(container.BitmapCount(), 68);
    for (int id : skin::kBitmapIds) {
        // The size comes from the file's header: nothing is decoded before the lookup.
        const QSize size = container.BitmapSize(id);
        EXPECT_FALSE(container.IsDecoded(id)) << "bitmap " << id;
        const QPixmap* p = container.Bitmap(id);
        ASSERT_NE(p, nullptr) << "bitmap " << id;
        EXPECT_FALSE(p->isNull()) << "bitmap " << id;
        EXPECT_EQ(size, p->deviceIndependentSize().toSize()) << "bitmap " << id;
    }
    EXPECT_EQ(container.BitmapSize(1), QSize());
    const QPixmap* background = container.Bitmap(511);
    EXPECT_EQ(background->deviceIndependentSize().toSize(), QSize(skin::kWindowWidth, skin::kWindowHeight));
}

TEST_F(Skin, EveryBitmapHasA2xDrawingOfTwiceTheSize) {
    for (int id : skin::kBitmapIds) {
        const QImage one(QStringLiteral(":/skin/bmp%1.png").arg(id));
        const QImage two(QStringLiteral(":/skin/bmp%1@2x.png").arg(id));
        ASSERT_FALSE(one.isNull()) << id;
        ASSERT_FALSE(two.isNull()) << id;
        EXPECT_EQ(two.size(), one.size() * 2) << id;
    }
}

TEST_F(Skin, MissingIdGivesNull) {
    CQMXNymSoftGUIContainer container;
    container.LoadSkin();
    for (int id : {0, 1, 99, 114, 200, 208, 513, 901, -5}) EXPECT_EQ(container.Bitmap(id), nullptr) << id;
}

TEST_F(Skin, NothingIsLoadedBeforeTheLoader) {
    CQMXNymSoftGUIContainer container;
    EXPECT_EQ(container.Bitmap(511), nullptr);
    EXPECT_EQ(container.BitmapCount(), 0);
}

TEST_F(Skin, SkinFolderEnvironmentReplacesTheBackground) {
    test::TempDir dir;
    WriteImage(dir.File("bmp00511.png"), 320, 200, Qt::red, "PNG");
    ::setenv("NYM_SKIN_DIR", dir.Path().c_str(), 1);
    CQMXNymSoftGUIContainer container;
    EXPECT_TRUE(container.UseSkinFolder());
    EXPECT_EQ(container.SkinFolder(), dir.Path());
    container.LoadSkin();
    const QPixmap* background = container.Bitmap(511);
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->size(), QSize(320, 200));
    EXPECT_EQ(background->toImage().pixelColor(5, 5), QColor(Qt::red));
    // A folder may replace single files: the ids it does not hold keep the compiled-in bitmaps.
    EXPECT_EQ(container.BitmapCount(), 68);
    const QPixmap* builtIn = container.Bitmap(500);
    ASSERT_NE(builtIn, nullptr);
    CQMXNymSoftGUIContainer plain;
    ::unsetenv("NYM_SKIN_DIR");
    plain.LoadSkin();
    EXPECT_EQ(builtIn->toImage(), plain.Bitmap(500)->toImage());
}

TEST_F(Skin, PngIsTriedBeforeBmp) {
    test::TempDir dir;
    WriteImage(dir.File("bmp00511.png"), 300, 200, Qt::green, "PNG");
    WriteImage(dir.File("bmp00511.bmp"), 100, 100, Qt::blue, "BMP");
    WriteImage(dir.File("bmp00900.bmp"), 120, 110, Qt::blue, "BMP");
    CQMXNymSoftGUIContainer container;
    LoadFolder(container, dir.Path());
    ASSERT_NE(container.Bitmap(511), nullptr);
    EXPECT_EQ(container.Bitmap(511)->size(), QSize(300, 200));
    ASSERT_NE(container.Bitmap(900), nullptr);  // .bmp when there is no .png
    EXPECT_EQ(container.Bitmap(900)->size(), QSize(120, 110));
}

// A bitmap is read as the format its name gives; when its content is
// another format, the content decides.
TEST_F(Skin, AFileWhoseContentIsAnotherFormatStillLoads) {
    test::TempDir dir;
    WriteImage(dir.File("bmp00900.png"), 120, 110, Qt::blue, "BMP");
    WriteImage(dir.File("bmp00511.bmp"), 90, 80, Qt::red, "PNG");
    CQMXNymSoftGUIContainer container;
    LoadFolder(container, dir.Path());
    EXPECT_FALSE(container.IsDecoded(900));
    ASSERT_NE(container.Bitmap(900), nullptr);
    EXPECT_TRUE(container.IsDecoded(900));
    EXPECT_EQ(container.Bitmap(900)->size(), QSize(120, 110));
    EXPECT_EQ(container.Bitmap(900)->toImage().pixelColor(5, 5), QColor(Qt::blue));
    ASSERT_NE(container.Bitmap(511), nullptr);
    EXPECT_EQ(container.Bitmap(511)->size(), QSize(90, 80));
}

TEST_F(Skin, FlagWithEmptyFolderUsesTheCompiledInSkin) {
    ::setenv("NYM_SKIN_DIR", "", 1);  // set but empty: not turned on
    CQMXNymSoftGUIContainer container;
    EXPECT_FALSE(container.UseSkinFolder());
    container.SetUseSkinFolder(true);
    container.LoadSkin();
    EXPECT_EQ(container.BitmapCount(), 68);
}

TEST_F(Skin, FolderWithoutTheFlagIsNotUsed) {
    test::TempDir dir;
    WriteImage(dir.File("bmp00511.png"), 320, 200, Qt::red, "PNG");
    CQMXNymSoftGUIContainer container;
    container.SetSkinFolder(dir.Path());
    container.LoadSkin();
    ASSERT_NE(container.Bitmap(511), nullptr);
    EXPECT_EQ(container.Bitmap(511)->deviceIndependentSize().toSize(), QSize(1400, 860));
}

TEST_F(Skin, ReloadReplacesEveryBitmap) {
    test::TempDir dir;
    WriteImage(dir.File("bmp00511.png"), 320, 200, Qt::red, "PNG");
    CQMXNymSoftGUIContainer container;
    container.LoadSkin();
    EXPECT_EQ(container.BitmapCount(), 68);
    container.SetSkinFolder(dir.Path());
    container.SetUseSkinFolder(true);
    container.LoadSkin();
    EXPECT_EQ(container.BitmapCount(), 68);
    EXPECT_EQ(container.Bitmap(511)->size(), QSize(320, 200));
    container.SetUseSkinFolder(false);
    container.LoadSkin();
    EXPECT_EQ(container.BitmapCount(), 68);
    EXPECT_EQ(container.Bitmap(511)->deviceIndependentSize().toSize(), QSize(1400, 860));
}

// A folder file that cannot be used keeps the compiled-in bitmap of its id,
// with one line on standard error naming the file; a FIFO is not waited on.
TEST_F(Skin, AFolderFileThatCannotBeUsedKeepsTheBuiltInBitmap) {
    struct Case {
        const char* what;
        std::function<void(const test::TempDir&)> make;
        const char* says;
    };
    const Case cases[] = {
        {"garbage", [](const test::TempDir& d) { d.Write("bmp00511.png", "this is no image"); }, "cannot be used (not an image"},
        {"truncated png",
         [](const test::TempDir& d) {
             WriteImage(d.File("whole.png"), 64, 64, Qt::red, "PNG");
             d.Write("bmp00511.png", d.Read("whole.png").substr(0, 60));
         },
         "cannot be used (not an image"},
        {"fifo", [](const test::TempDir& d) { ASSERT_EQ(::mkfifo(d.File("bmp00511.png").c_str(), 0600), 0); },
         "cannot be used (not a regular file)"},
        {"missing", [](const test::TempDir& d) { WriteImage(d.File("bmp00500.png"), 8, 8, Qt::red, "PNG"); },
         "is missing"},
    };
    for (const Case& c : cases) {
        test::TempDir dir;
        c.make(dir);
        // Should the reader open the FIFO after all, a writer hands it garbage
        // instead of leaving it waiting for ever.
        std::thread writer;
        if (std::string(c.what) == "fifo") {
            std::signal(SIGPIPE, SIG_IGN);  // a reader that opens and closes at once breaks the writer's pipe
            writer = std::thread([path = dir.File("bmp00511.png")] {
                const int fd = ::open(path.c_str(), O_WRONLY);
                if (fd >= 0) {
                    (void)!::write(fd, "junk", 4);
                    ::close(fd);
                }
            });
        }
        ::testing::internal::CaptureStderr();
        CQMXNymSoftGUIContainer container;
        LoadFolder(container, dir.Path());
        const QPixmap* background = container.Bitmap(511);
        const std::string said = ::testing::internal::GetCapturedStderr();
        if (writer.joinable()) {
            const int release = ::open(dir.File("bmp00511.png").c_str(), O_RDONLY | O_NONBLOCK);
            writer.join();
            if (release >= 0) ::close(release);
        }
        ASSERT_NE(background, nullptr) << c.what;
        EXPECT_EQ(background->deviceIndependentSize().toSize(), QSize(1400, 860)) << c.what;
        const std::string line = "skin file " + dir.File("bmp00511.png") + " " + c.says;
        const std::size_t at = said.find(line);
        EXPECT_NE(at, std::string::npos) << c.what << ": " << said;
        EXPECT_EQ(said.find(dir.File("bmp00511.png"), at + line.size()), std::string::npos) << c.what << ": said twice: " << said;
    }
}

TEST_F(Skin, UndecodablePngFallsBackToTheBmp) {
    test::TempDir dir;
    dir.Write("bmp00511.png", "not a png");
    WriteImage(dir.File("bmp00511.bmp"), 90, 80, Qt::blue, "BMP");
    CQMXNymSoftGUIContainer container;
    container.SetSkinFolder(dir.Path());
    container.SetUseSkinFolder(true);
    container.LoadSkin();
    ASSERT_NE(container.Bitmap(511), nullptr);
    EXPECT_EQ(container.Bitmap(511)->size(), QSize(90, 80));
}

TEST_F(Skin, LookupsGiveTheSameBitmapEachTime) {
    CQMXNymSoftGUIContainer container;
    container.LoadSkin();
    const QPixmap* first = container.Bitmap(900);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(container.Bitmap(900), first);
    EXPECT_EQ(first->cacheKey(), container.Bitmap(900)->cacheKey());
}

TEST_F(Skin, LayoutTable) {
    CQMXNymSoftGUIContainer container;
    const skin::LayoutRect window = container.Layout(skin::kLayoutWindow);
    EXPECT_EQ(window.Width(), 1400);
    EXPECT_EQ(window.Height(), 860);
    EXPECT_EQ(container.Layout(74).right, 0);
    EXPECT_EQ(container.Layout(75).right, 0);
    EXPECT_EQ(container.Layout(-1).right, 0);
    // Every region lies inside the window, and the regions do not overlap.
    const int regions[] = {skin::kLayoutHeader, skin::kLayoutMaster, skin::kLayoutSpeakers, skin::kLayoutPresets,
                           skin::kLayoutGlobal, skin::kLayoutBass,     skin::kLayoutLinks,    skin::kLayoutLocks,
                           skin::kLayoutSpeakerTabs};
    for (int a : regions) {
        const skin::LayoutRect r = container.Layout(a);
        EXPECT_GE(r.left, 0);
        EXPECT_GE(r.top, 0);
        EXPECT_LE(r.right, window.right);
        EXPECT_LE(r.bottom, window.bottom);
        for (int b : regions) {
            if (a >= b) continue;
            const skin::LayoutRect s = container.Layout(b);
            const bool apart = r.right <= s.left || s.right <= r.left || r.bottom <= s.top || s.bottom <= r.top;
            EXPECT_TRUE(apart) << "regions " << a << " and " << b << " overlap";
        }
    }
    // The nine speaker cells lie inside the speakers region.
    const skin::LayoutRect speakers = container.Layout(skin::kLayoutSpeakers);
    for (int i = 0; i < 9; ++i) {
        const skin::LayoutRect c = container.Layout(skin::kLayoutCellL + i);
        EXPECT_TRUE(c.left >= speakers.left && c.right <= speakers.right && c.top >= speakers.top &&
                    c.bottom <= speakers.bottom)
            << "cell " << i;
    }
}

}  // namespace
}  // namespace nym
