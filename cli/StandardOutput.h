#pragma once
// Whether what ncgp printed reached its standard output. A closed standard output is taken by an end of a
// pipe that cannot be written, so that no file the run opens takes its place and printing to it fails.

#include <string>

namespace ncgp {

class StandardOutput {
  public:
    // Call first thing in main.
    StandardOutput();
    // Flushes what is left; false with the reason when anything printed was not written.
    bool Written(std::string* error);

  private:
    bool closedAtStart_ = false;
};

}  // namespace ncgp
