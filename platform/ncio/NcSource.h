#pragma once
// What an open is given: a path of the file system or a URL. The one place that tells them apart; a path gets
// the checks of local files (classic header, memo of failed opens), a URL goes to NetCDF-C as it is.

#include <string>

namespace ncio {

class NcSource {
  public:
    explicit NcSource(std::string text);

    const std::string& Text() const { return text_; }
    // True for "scheme://..." with a scheme of letters, digits, '+', '-' and '.' (RFC 3986).
    bool IsUrl() const { return isUrl_; }

  private:
    std::string text_;
    bool isUrl_;
};

}  // namespace ncio
