// What an open is given: paths and URLs told apart, the protocol prefixes NetCDF-C reads as marks after the
// URL, and the form messages show, without a URL's credentials.

#include <gtest/gtest.h>

#include "platform/ncio/NcOpen.h"
#include "platform/ncio/NcSource.h"
#include "platform/runtime/UrlText.h"

namespace {

TEST(NcSourceUrl, TellsUrlsFromPathsAndShowsThemWithoutCredentials) {
    struct Case {
        const char* given;
        bool url;
        const char* text;
        const char* shown;
    };
    const Case cases[] = {
        {"/data/sst.nc", false, "/data/sst.nc", "/data/sst.nc"},
        {"relative/name@host.nc", false, "relative/name@host.nc", "relative/name@host.nc"},
        {"http://host/x.nc", true, "http://host/x.nc", "http://host/x.nc"},
        {"https://me:pw@host:8443/x.nc?t[0:1:0]", true, "https://me:pw@host:8443/x.nc?t[0:1:0]",
         "https://host:8443/x.nc?t[0:1:0]"},
        // A password may hold "@" itself; only the authority is searched, not the path.
        {"http://me:p@ss@host/a@b.nc", true, "http://me:p@ss@host/a@b.nc", "http://host/a@b.nc"},
        {"dap4:http://host/x.nc", true, "http://host/x.nc#dap4", "http://host/x.nc#dap4"},
        {"dap2:https://u:p@host/x.nc", true, "https://u:p@host/x.nc#dap2", "https://host/x.nc#dap2"},
        {"dap2:/not/a/url.nc", false, "dap2:/not/a/url.nc", "dap2:/not/a/url.nc"},
    };
    for (const auto& c : cases) {
        const ncio::NcSource source(c.given);
        EXPECT_EQ(source.IsUrl(), c.url) << c.given;
        EXPECT_EQ(source.Text(), c.text) << c.given;
        EXPECT_EQ(source.Shown(), c.shown) << c.given;
    }
    EXPECT_EQ(UrlText::WithoutCredentials(std::u16string_view(u"http://a:b@h/x")), u"http://h/x");
}

TEST(NcSourceUrl, AUrlThatDoesNotOpenIsNamedWithoutItsCredentialsAndWithTheReason) {
    // Port 1 of the loopback: nothing listens there.
    try {
        ncio::NcOpen(ncio::NcSource("http://reader:secret@127.0.0.1:1/x.nc"));
        FAIL() << "opened";
    } catch (const ncio::NcOpenError& e) {
        const std::string text = e.what();
        EXPECT_EQ(text.find("secret"), std::string::npos) << text;
        EXPECT_NE(text.find("http://127.0.0.1:1/x.nc"), std::string::npos) << text;
        EXPECT_NE(text.find("connection refused"), std::string::npos) << text;
    }
}

}  // namespace
