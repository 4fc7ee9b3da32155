// Catalog paths taken apart and put together.

#include <gtest/gtest.h>

#include "platform/gp/GPCatalogPath.h"

namespace {

// The extension starts at the last dot of the last part: a.b.tif gives a.b and tif. A leading dot
// belongs to the name, as in .hidden, and a dot in a folder does not count. A separator at the end
// is dropped before the split, so /data/dir/ has the base name dir. The root stays "/" in both
// forms, and a bare file name has an empty folder.
TEST(GPCatalogPath, Parts) {
    struct Case {
        const char16_t* path;
        const char16_t* folder;
        const char16_t* folderWithSeparator;
        const char16_t* baseName;
        const char16_t* extension;
    };
    for (const Case& c : {
             Case{u"/data/a.b.tif", u"/data", u"/data/", u"a.b", u"tif"},
             Case{u"/data/sst", u"/data", u"/data/", u"sst", u""},
             Case{u"/data/.hidden", u"/data", u"/data/", u".hidden", u""},
             Case{u"/data/dir/", u"/data", u"/data/", u"dir", u""},
             Case{u"a.nc", u"", u"", u"a", u"nc"},
             Case{u"/a.nc", u"/", u"/", u"a", u"nc"},
             Case{u"C:\\work\\x.shp", u"C:\\work", u"C:\\work\\", u"x", u"shp"},
             Case{u"/da.ta/file", u"/da.ta", u"/da.ta/", u"file", u""},
         }) {
        GPCatalogPath path(c.path);
        EXPECT_EQ(path.GetPath(false), c.folder);
        EXPECT_EQ(path.GetPath(true), c.folderWithSeparator);
        EXPECT_EQ(path.GetBaseName(), c.baseName);
        EXPECT_EQ(path.GetExtension(), c.extension);
    }
}

TEST(GPCatalogPath, AppendAndSetExtension) {
    EXPECT_EQ(GPCatalogPath(u"/w").AppendFile(u"buoys").SetExtension(u"shp").GetFullPath(), u"/w/buoys.shp");
    // A separator already at the end is not doubled.
    EXPECT_EQ(GPCatalogPath(u"/w/").AppendFile(u"obs").GetFullPath(), u"/w/obs");
    EXPECT_EQ(GPCatalogPath(u"in_memory").AppendFile(u"obs").GetFullPath(), u"in_memory/obs");
    // Only the last extension is replaced, and the new one may come with or without its dot.
    EXPECT_EQ(GPCatalogPath(u"/w/a.b.tif").SetExtension(u".nc").GetFullPath(), u"/w/a.b.nc");
    // An empty extension takes the dot away too.
    EXPECT_EQ(GPCatalogPath(u"/w/a.nc").SetExtension(u"").GetFullPath(), u"/w/a");
    // The dot in the folder is left alone, so the extension is added and not put in place of
    // "d/a".
    EXPECT_EQ(GPCatalogPath(u"/w.d/a").SetExtension(u"nc").GetFullPath(), u"/w.d/a.nc");
}

}  // namespace
