#pragma once
// What an open is given: a path of the file system or a URL. The one place that tells them apart; a path gets
// the checks of local files (classic header, memo of failed opens), a URL goes to NetCDF-C's own DAP client.

#include <string>

namespace ncio {

class NcSource {
  public:
    explicit NcSource(std::string text);

    // What NetCDF-C is given: the text itself, except that a "dap2:" or "dap4:" before a URL becomes
    // NetCDF-C's own mark of the protocol ("#dap2", "#dap4" after the URL).
    const std::string& Text() const { return text_; }
    // The text as messages name it: a URL without its user name and password.
    const std::string& Shown() const { return shown_; }
    // True for "scheme://..." with a scheme of letters, digits, '+', '-' and '.' (RFC 3986), with or
    // without a "dap2:" or "dap4:" before it.
    bool IsUrl() const { return isUrl_; }

  private:
    std::string text_;
    std::string shown_;
    bool isUrl_;
};

}  // namespace ncio
