// The command thread's one inbox: the GUI's lines, read on a thread of their own, and the
// search's reports, in the order they came. The command thread takes them one at a time, so a
// move the search found is played between two commands, never during one.
#pragma once

#include <istream>
#include <memory>
#include <streambuf>
#include <string>
#include <thread>

#include "engine/session/search_events.h"

// Called with each search report the command thread takes from the inbox.
using SearchEventHandler = void (*)(SearchEvent& event);

// Posts a report of the search; any thread.
void PostSearchEvent(SearchEvent event);

// Takes search reports (leaving the GUI's lines in place) and hands each to the handler until
// it says done; blocks while there is none.
void ApplySearchEventsUntil(bool (*done)());

// The GUI's input as the command thread reads it: lines come from a reader thread through the
// inbox. While it waits for a line, the search's reports that come first are handed to the
// handler, one by one.
class SessionInput : public std::istream {
public:
    SessionInput(std::istream& source, SearchEventHandler handler);
    ~SessionInput() override;
    SessionInput(const SessionInput&) = delete;
    SessionInput& operator=(const SessionInput&) = delete;

    // Hands the search's reports to the handler until a line of the GUI's is there to read, or
    // the end of input (true), or `done` holds (false). A door that holds commands back for the
    // search's answer reads on with this, so the words it carries out at once are not kept
    // waiting behind them.
    bool LineBefore(bool (*done)());

private:
    class Buffer : public std::streambuf {
    public:
        explicit Buffer(SearchEventHandler handler) : handler_(handler) {}

    protected:
        int_type underflow() override;

    private:
        SearchEventHandler handler_;
        std::string line_;
    };

    Buffer buffer_;
    std::istream& source_;
    std::thread reader_;
};
