// Standard output redirected to a temporary file.
#include "support/stdout_capture.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

// Points descriptor 1 at a temporary file and keeps a duplicate of the old one, which finish()
// restores before reading and deleting the file.
StdoutCapture::StdoutCapture() {
    char name[] = "/tmp/drogun-stdout-XXXXXX";
    const int file = mkstemp(name);
    path_ = name;
    // Text buffered before the capture must reach the old output, or it would land in the file.
    std::fflush(stdout);
    std::cout.flush();
    savedDescriptor_ = dup(1);
    dup2(file, 1);
    close(file);
}

StdoutCapture::~StdoutCapture() { finish(); }

std::string StdoutCapture::finish() {
    // Later calls, including the destructor's, get the stored text.
    if (savedDescriptor_ < 0) return captured_;
    std::fflush(stdout);
    std::cout.flush();
    dup2(savedDescriptor_, 1);
    close(savedDescriptor_);
    savedDescriptor_ = -1;
    std::ifstream in(path_, std::ios::binary);
    std::ostringstream content;
    content << in.rdbuf();
    captured_ = content.str();
    std::remove(path_.c_str());
    return captured_;
}
