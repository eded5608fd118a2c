// The command thread's inbox.
#include "engine/session/session_queue.h"

#include <cctype>
#include <condition_variable>
#include <deque>
#include <iostream>
#include <mutex>
#include <optional>
#include <utility>

namespace {

struct EndOfInput {};
using InboxItem = std::variant<std::string, EndOfInput, SearchEvent>;

struct Inbox {
    std::mutex lock;
    std::condition_variable arrived;
    std::deque<InboxItem> items;
};

// Never destroyed: a reader thread left blocked on the console at exit may still post to it.
Inbox& inbox() {
    static Inbox* const instance = new Inbox;
    return *instance;
}

SearchEventHandler currentHandler = nullptr;

void post(InboxItem item) {
    Inbox& box = inbox();
    {
        std::lock_guard<std::mutex> guard(box.lock);
        box.items.push_back(std::move(item));
    }
    box.arrived.notify_all();
}

// The next item, whatever it is.
InboxItem takeAny() {
    Inbox& box = inbox();
    std::unique_lock<std::mutex> guard(box.lock);
    box.arrived.wait(guard, [&] { return !box.items.empty(); });
    InboxItem item = std::move(box.items.front());
    box.items.pop_front();
    return item;
}

// The first search report, the lines before it left where they are.
SearchEvent takeSearchEvent() {
    Inbox& box = inbox();
    std::unique_lock<std::mutex> guard(box.lock);
    for (;;) {
        for (auto it = box.items.begin(); it != box.items.end(); ++it) {
            if (auto* event = std::get_if<SearchEvent>(&*it)) {
                SearchEvent taken = std::move(*event);
                box.items.erase(it);
                return taken;
            }
        }
        box.arrived.wait(guard);
    }
}

// Waits for an item: a search report at the front is taken and returned; anything else
// stays where it is (nullopt).
std::optional<SearchEvent> takeFrontSearchEvent() {
    Inbox& box = inbox();
    std::unique_lock<std::mutex> guard(box.lock);
    box.arrived.wait(guard, [&] { return !box.items.empty(); });
    auto* event = std::get_if<SearchEvent>(&box.items.front());
    if (event == nullptr) return std::nullopt;
    SearchEvent taken = std::move(*event);
    box.items.pop_front();
    return taken;
}

void readLines(std::istream& source) {
    std::string line;
    while (std::getline(source, line)) {
        // A last line without its line end stays without it.
        if (!source.eof()) line += '\n';
        post(std::move(line));
    }
    post(EndOfInput{});
}

}  // namespace

void PostSearchEvent(SearchEvent event) { post(std::move(event)); }

void ApplySearchEventsUntil(bool (*done)()) {
    while (!done()) {
        SearchEvent event = takeSearchEvent();
        if (currentHandler != nullptr) currentHandler(event);
    }
}

SessionInput::SessionInput(std::istream& source, SearchEventHandler handler)
    : std::istream(nullptr), buffer_(handler), source_(source) {
    rdbuf(&buffer_);
    {
        Inbox& box = inbox();
        std::lock_guard<std::mutex> guard(box.lock);
        box.items.clear();
    }
    currentHandler = handler;
    reader_ = std::thread(readLines, std::ref(source_));
}

SessionInput::~SessionInput() {
    // The console may never end: its reader is left blocked there. Any other source ends.
    if (&source_ == &std::cin) {
        reader_.detach();
    } else {
        reader_.join();
    }
    currentHandler = nullptr;
}

bool SessionInput::LineBefore(bool (*done)()) {
    // What is left of the line read last is its line end, or the next word.
    while (rdbuf()->in_avail() > 0) {
        if (!std::isspace(static_cast<unsigned char>(rdbuf()->sgetc()))) return true;
        rdbuf()->sbumpc();
    }
    while (!done()) {
        std::optional<SearchEvent> report = takeFrontSearchEvent();
        if (!report) return true;
        if (currentHandler != nullptr) currentHandler(*report);
    }
    return false;
}

SessionInput::Buffer::int_type SessionInput::Buffer::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    for (;;) {
        InboxItem item = takeAny();
        if (auto* line = std::get_if<std::string>(&item)) {
            line_ = std::move(*line);
            if (line_.empty()) continue;
            setg(line_.data(), line_.data(), line_.data() + line_.size());
            return traits_type::to_int_type(*gptr());
        }
        if (std::holds_alternative<EndOfInput>(item)) {
            // Later reads see the end too.
            post(EndOfInput{});
            return traits_type::eof();
        }
        if (handler_ != nullptr) handler_(std::get<SearchEvent>(item));
    }
}
