// Catches what the code under test prints on standard output (C stdio and streams alike) by
// pointing file descriptor 1 at a file for the capture's lifetime.
#pragma once

#include <string>

class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    StdoutCapture(const StdoutCapture&) = delete;
    StdoutCapture& operator=(const StdoutCapture&) = delete;

    // Ends the capture (once) and returns everything printed during it.
    std::string finish();

private:
    std::string path_;
    int savedDescriptor_ = -1;
    std::string captured_;
};
