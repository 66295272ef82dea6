// The program's window icon and desktop entry name: the installed icon of
// the desktop's theme when there is one, else the drawn one; the entry's name
// told to the window system.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QStringList>
#include <filesystem>

#include "app/program_icon.h"
#include "app/sfp_app.h"

namespace {

namespace fs = std::filesystem;

// The desktop's icon theme, hicolor, looked for only in paths; the offscreen
// platform has none of its own. Puts back what was there.
class ThemePaths {
public:
    explicit ThemePaths(const QStringList& paths)
        : oldPaths_(QIcon::themeSearchPaths()), oldName_(QIcon::themeName()) {
        QIcon::setThemeSearchPaths(paths);
        QIcon::setThemeName("hicolor");
    }
    ~ThemePaths() {
        QIcon::setThemeName(oldName_);
        QIcon::setThemeSearchPaths(oldPaths_);
    }

private:
    QStringList oldPaths_;
    QString oldName_;
};

TEST(ProgramIcon, TheInstalledIconElseTheDrawnOne) {
    char pattern[] = "/tmp/k5830-icons-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    const std::string root = pattern;
    {
        ThemePaths none({QString::fromStdString(root)});
        const QIcon drawn = ProgramIcon();
        EXPECT_TRUE(drawn.name().isEmpty()) << "no theme holds it";
        EXPECT_EQ(drawn.availableSizes().size(), 7);
        EXPECT_EQ(drawn.pixmap(64).toImage(), DrawProgramIcon(64));
    }
    // An installed icon, laid out as the package lays it out.
    const std::string theme = root + "/hicolor";
    fs::create_directories(theme + "/48x48/apps");
    QFile index(QString::fromStdString(theme + "/index.theme"));
    ASSERT_TRUE(index.open(QIODevice::WriteOnly));
    index.write(
        "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps\n\n"
        "[48x48/apps]\nSize=48\nType=Fixed\n");
    index.close();
    ASSERT_TRUE(
        DrawProgramIcon(48).save(QString::fromStdString(theme + "/48x48/apps/k5830-sfp.png")));
    {
        ThemePaths installed({QString::fromStdString(root)});
        EXPECT_EQ(ProgramIcon().name(), "k5830-sfp");
    }
    fs::remove_all(root);
}

TEST(ProgramIcon, TheApplicationCarriesTheIconAndTheEntryName) {
    EXPECT_EQ(QGuiApplication::desktopFileName(), K5830_DESKTOP_ID);
    EXPECT_STREQ(kDesktopFileName, K5830_DESKTOP_ID);
    EXPECT_FALSE(QGuiApplication::windowIcon().isNull());
}

}  // namespace
