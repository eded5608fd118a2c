// The one owner of the game.
#include "engine/session/game_session.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <cstring>
#include <utility>

#include "board/position.h"
#include "book/game_setup.h"
#include "engine/session/book_choice.h"
#include "engine/session/engine_search.h"
#include "engine/session/session_queue.h"
#include "eval/engine_tables.h"
#include "movegen/legal_moves.h"
#include "movegen/ply_record.h"
#include "movegen/san_text.h"
#include "notation/move_text.h"
#include "notation/setup.h"
#include "platform/clock.h"
#include "platform/log.h"
#include "search/iterative_deepening.h"
#include "search/pv_text.h"
#include "search/root_search.h"
#include "search/scores.h"
#include "search/search_control.h"
#include "search/search_thread.h"
#include "search/transposition.h"
#include "testsuite/epd_runner.h"

GameSession gameSession;

const int DefaultTableSize = int(DefaultTableMegabytes);
const int SmallestTableSize = int(MinTableMegabytes);
const int LargestTableSize = int(MaxTableMegabytes);

int ResizeTable(int megabytes) {
    const int granted = int(resizeTranspositionTable(std::size_t(megabytes)));
    logLine("-M: table of ", granted, " MB");
    return granted;
}

namespace {

// The root score of a move that mates at once.
constexpr std::int16_t MatesInOneScore = MateBase - 1;
// The count of earlier occurrences that makes a position a draw.
constexpr std::uint8_t ThirdOccurrence = 2;
// A hint with nothing known of the position: a search this short still sees the tactics a
// player asking for a hint has missed, and answers before the player notices a wait.
constexpr std::uint8_t HintSearchDepth = 6;
constexpr std::uint32_t HintSearchMs = 250;

// The search a wait waits for, and the last one whose answer was played.
SearchNumber awaitedSearch = 0;
SearchNumber answeredSearch = 0;
bool awaitedAnswered() { return answeredSearch == awaitedSearch || !gameSession.Searching(); }

bool allowedAtRoot(Move move, const std::vector<Move>& rootMoves) {
    return rootMoves.empty() || std::find(rootMoves.begin(), rootMoves.end(), move) != rootMoves.end();
}

}  // namespace

void GameSession::Start(const SessionDoor& door, void (*announce)()) {
    door_ = door;
    activity_ = Activity::Idle;
    lastMoveFromBook_ = false;
    ponderAfterMove_ = false;
    drawClaimed_ = false;
    // Every protocol line must reach the GUI at once; the input is read line by line.
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    std::fflush(nullptr);
    if (announce != nullptr) announce();
    engineState = WaitingMove;
    CreateSignals();
    searchThread = StartSearchThread();
    initEngineTables();
    clearTranspositionTable();
    StopEngine();
    engineState = Stopped;
    // A game position from the start, quietly: moves received before a setup are played on it.
    SetupPosition(initialFen);
    RecordSetup(initialFen, false);
}

void GameSession::Quit() {
    Cancel();
    endSearchThread();
}

void GameSession::Apply(SearchEvent& event) {
    if (auto* report = std::get_if<IterationReport>(&event)) {
        apply(*report);
    } else if (auto* rootMove = std::get_if<RootMoveReport>(&event)) {
        // A pondering on an expected reply searches a position the GUI does not show yet.
        if (activity_ == Activity::Idle || activity_ == Activity::Hinting || rootMove->search != number_) return;
        if (activity_ == Activity::Pondering && expected_ != NoMove) return;
        if (door_.rootMove != nullptr) door_.rootMove(*rootMove);
    } else {
        apply(std::get<SearchAnswer>(event));
    }
}

void GameSession::apply(IterationReport& report) {
    if (activity_ == Activity::Idle || activity_ == Activity::Hinting || report.search != number_) return;
    if (levelActive_) {
        levelPick_.note(report);
        if (report.line > multiPv_) return;
        if (multiPv_ == 1) report.line = 0;
    }
    if (activity_ == Activity::Pondering && expected_ != NoMove) {
        // The GUI shows the line from its own position, before the reply it has not played.
        report.pv.insert(report.pv.begin(), expected_);
        report.pvSan = report.pvSan.empty() ? expectedSan_ : expectedSan_ + " " + report.pvSan;
    }
    showLine(report);
}

void GameSession::showLine(IterationReport& report) {
    // The GUI checks the move played against the best line, which comes first; any line tells
    // it how long the search has run.
    if (report.line <= 1) shownFront_ = report.pv.empty() ? NoMove : report.pv.front();
    shownMs_ = report.milliseconds;
    if (door_.thinking != nullptr) door_.thinking(report);
}

// The move about to be played is not where the last line began, or the search went on after
// that line: the table's verdict on it when
// the table holds the root with it, otherwise the move and the reply expected, at the depth
// last completed, with the search's score, nodes and time.
void GameSession::showAnswerLine(const SearchAnswer& answer) {
    IterationReport report;
    if (answer.verdictKnown && !answer.verdict.pv.empty() && answer.verdict.pv.front() == answer.move) {
        report = answer.verdict;
    } else {
        report.search = answer.search;
        report.depth = answer.reachedDepth > 1 ? answer.reachedDepth - 1 : 1;
        report.score = answer.score;
        const Move line[2] = {answer.move, answer.ponder};
        SetReportLine(report, line, answer.ponder != NoMove ? 2 : 1);
    }
    report.nodes = answer.nodes;
    report.milliseconds = answer.milliseconds;
    // Under MultiPV the move's line is the first.
    report.line = multiPv_ > 1 ? 1 : 0;
    showLine(report);
}

void GameSession::apply(SearchAnswer& answer) {
    if (activity_ == Activity::Idle || answer.search != number_) return;
    engineSearch.wait();
    const Activity finished = activity_;
    activity_ = Activity::Idle;
    answeredSearch = number_;
    // A pondering stopped without its reply (UCI's "stop") answers for the position it
    // pondered; an analysis has nothing to answer, the search for a hint only to Hint.
    if (finished == Activity::Hinting) hint_ = answer.move;
    if (finished == Activity::Analysing || finished == Activity::Hinting) return;
    if (levelActive_) playLevelLine(answer);
    playAnswer(answer);
}

void GameSession::playAnswer(const SearchAnswer& answer) {
    if (answer.move == NoMove) {
        if (door_.noMove != nullptr) door_.noMove(sideToMoveInCheck(), Colour(sideToMove));
        return;
    }
    if (shownFront_ != answer.move || answer.milliseconds > shownMs_) showAnswerLine(answer);
    char text[MoveTextSize];
    MoveToText(text, answer.move);
    if (request_.playsMove) {
        PlayGameMove(answer.move);
        hint_ = answer.ponder;
        hintAt_ = GameChanges();
    }
    // The GUI has the move first (the Log's key line of it is written as it is played): every
    // line before it costs the GUI's clock.
    if (door_.move != nullptr) door_.move(answer.move, answer.ponder, false);
    logLine("move ", static_cast<const char*>(text), "\t", "score: ", answer.score);
    if (request_.playsMove) {
        GameEnd end = GameEnd::None;
        if (answer.score == MatesInOneScore) {
            end = GameEnd::MateGiven;
        } else if (isDraw(ThirdOccurrence)) {
            end = GameEnd::DrawByRule;
        }
        if (end != GameEnd::None) {
            if (door_.gameEnd != nullptr) door_.gameEnd(end, Colour(sideToMove));
        } else if (ponderAfterMove_ && !ponderRefused_) {
            const HashEntry* entry = ttLookup();
            ponderOn(entry != nullptr ? entryMove(*entry) : NoMove);
        }
    }
    if (answer.measuresDelay) NoteAnswerDelay(processMilliseconds() - answer.deadlineMs);
}

// Thinks on the opponent's time: with the reply the table expects played on the game (taken
// back unless it comes), or on the position as it stands.
void GameSession::ponderOn(Move expected) {
    if (expected != NoMove) {
        if (!isLegalMove(expected)) return;
        char san[SanTextSize];
        MoveToSan(san, expected);
        expectedSan_ = san;
        MoveToText(expectedText_, expected);
        PlayGameMove(expected);
    } else {
        expectedText_[0] = '\0';
        expectedSan_.clear();
    }
    expected_ = expected;
    logLine("-M: pondering on ", expected != NoMove ? static_cast<const char*>(expectedText_) : "the position");
    SearchBudget budget;
    budget.untilStop = true;
    startSearch(budget, Activity::Pondering);
}

void GameSession::startSearch(const SearchBudget& budget, Activity activity, bool limited) {
    clearSearchLimits();
    searchLimits.multiPv = multiPv_;
    if (limited) {
        searchLimits.nodes = request_.nodes;
        searchLimits.mateMoves = request_.mateMoves;
        for (const Move move : request_.rootMoves)
            if (searchLimits.rootMoveCount < MoveListCapacity) searchLimits.rootMoves[searchLimits.rootMoveCount++] = move;
    }
    limitToLevel(activity);
    activity_ = activity;
    stopAsked_ = false;
    shownFront_ = NoMove;
    shownMs_ = 0;
    ++number_;
    engineSearch.start(budget, activity == Activity::Pondering, number_);
}

// The engine's own moves, pondered or not, are played at the level; an analysis and a hint
// are searched at full strength. So is every move against a bare king: a weak level's budget
// and random choice could wander past the fifty moves in K+R v K, which no level may draw.
void GameSession::limitToLevel(Activity activity) {
    levelActive_ = false;
    levelPick_.clear();
    const int elo = PlayingElo();
    if (elo == 0 || (activity != Activity::Thinking && activity != Activity::Pondering)) return;
    const Colour opponent = Colour(sideToMove ^ 1);
    if (std::popcount(position.colourSet[opponent]) <= 1) return;
    const LevelSettings settings = SettingsFor(elo);
    searchLimits.multiPv = std::max(multiPv_, settings.lines);
    searchLimits.nodes = searchLimits.nodes == 0 ? settings.nodes : std::min(searchLimits.nodes, settings.nodes);
    levelActive_ = true;
    levelAllowance_ = settings.allowance;
    logLine("-M: level ", elo, ": ", searchLimits.nodes, " nodes, ", searchLimits.multiPv, " lines, allowance ",
            levelAllowance_, " cp");
}

// The search has answered with its best move: the level may play another of its lines.
void GameSession::playLevelLine(SearchAnswer& answer) {
    levelActive_ = false;
    const IterationReport* chosen = levelPick_.choose(levelAllowance_);
    if (chosen == nullptr || answer.move == NoMove || !isLegalMove(chosen->pv.front()) ||
        !rootMoveAllowed(chosen->pv.front()))
        return;
    char text[MoveTextSize];
    MoveToText(text, chosen->pv.front());
    logLine("-M: the level plays line ", chosen->line, ": ", static_cast<const char*>(text), " at ", chosen->score);
    answer.move = chosen->pv.front();
    answer.score = std::int16_t(chosen->score);
    answer.ponder = chosen->pv.size() > 1 ? chosen->pv[1] : NoMove;
    answer.verdictKnown = true;
    answer.verdict = *chosen;
    answer.verdict.search = answer.search;
    answer.verdict.nodes = answer.nodes;
    answer.verdict.milliseconds = answer.milliseconds;
}

// Both doors' GUIs hear of the outcome in their own words; the Log has the same lines for both.
bool GameSession::SetUp(const char* text, const SetupReplies& replies) {
    switch (replies.keepsGame ? SetUpGameOrKeep(text) : SetUpGame(text)) {
    case GameSetup::Rejected:
        logLine("-M: tellusererror Illegal position");
        if (replies.rejected != nullptr) replies.rejected();
        return false;
    case GameSetup::BookMissing:
        if (replies.bookMissing != nullptr) replies.bookMissing();
        logLine("-\ttellusererror BOOK ERROR!\n");
        break;
    case GameSetup::Ready:
        break;
    }
    return true;
}

bool GameSession::GoesOnBy(const char* text, const std::vector<std::string>& moves) const {
    return GameGoesOnBy(text, moves);
}

bool GameSession::GoesBackTo(const char* text, const std::vector<std::string>& moves) const {
    return GameGoesBackTo(text, moves);
}

int GameSession::MovesPlayed() const { return GameMoveCount(); }

bool GameSession::PlayMove(Move move) {
    if (!isLegalMove(move)) return false;
    PlayGameMove(move);
    return true;
}

bool GameSession::TakeBack(int count, const char* command, bool keepTable) {
    return ::TakeBack(count, command, keepTable);
}

// An en-passant square left for the other side is dropped with its key: taken "en passant"
// by the wrong side, it would remove that side's own pawn, or whatever stands beyond it.
void GameSession::SetSideToMove(Colour side) {
    if (side == sideToMove || !positionIsPlayable()) return;
    sideToMove = side;
    // The game copies too: the record of the edit is written from them, and takebacks
    // replay from that record.
    gameSideToMove = side;
    const int ep = position.epSquare;
    if (ep != 0 && rowOf(ep) != (side == White ? 2 : 5)) clearEpSquare();
    RecordPositionEdit();
    logLine("-M: side to move set to ", side == White ? "white" : "black");
}

void GameSession::ForgetGame() { ::ForgetGame(); }

bool GameSession::PositionPlayable() const { return positionIsPlayable(); }

bool GameSession::LegalInGame(Move move) const { return move != NoMove && isLegalMove(move); }

Colour GameSession::SideToMove() const { return Colour(sideToMove); }

int GameSession::FullmoveNumber() const { return GameFullmoveNumber(); }

// A position drawn by rule before the engine moves (the opponent's move made the third
// occurrence, the fifty moves are full, or too little material is left) is claimed once; the
// GUI ends the game on it. Asked to move on from it all the same, the engine searches.
bool GameSession::claimDrawnRoot() {
    const DrawRule rule = gameDrawRule();
    if (rule == DrawRule::None) return false;
    // A mate on the hundredth half-move ends the game as a mate: the fifty moves never count.
    Move moves[MoveListCapacity];
    if (rule == DrawRule::FiftyMoves && sideToMoveInCheck() && legalMoves(moves) == 0) return false;
    if (drawClaimed_ && claimedDrawKey_ == position.hashKey) return false;
    drawClaimed_ = true;
    claimedDrawKey_ = position.hashKey;
    logLine("-M: the game is drawn by rule; claimed");
    if (door_.drawClaim != nullptr) door_.drawClaim(rule);
    return true;
}

GoOutcome GameSession::Go(const GoRequest& request) {
    if (!positionIsPlayable()) {
        logLine("-M: no position to play in");
        return GoOutcome::NoPosition;
    }
    request_ = request;
    ponderRefused_ = false;
    expected_ = NoMove;
    if (request.claimsDraws && claimDrawnRoot()) return GoOutcome::DrawClaimed;
    if (request_.rootMoves.empty() && rootChoice_.Restricted()) {
        request_.rootMoves = rootChoice_.Allowed();
        // As the GUI sees it, the side to move has no move to play.
        if (request_.rootMoves.empty()) {
            logLine("-M: every move is left out");
            if (door_.noMove != nullptr) door_.noMove(sideToMoveInCheck(), Colour(sideToMove));
            return GoOutcome::NoMoveLeft;
        }
    }
    // A search that must wait for a stop or a ponder hit searches even a book position.
    if (!request.ponder && !request.clock.infinite && ownBook_) {
        if (const Move move = BookMove(); move != NoMove && allowedAtRoot(move, request_.rootMoves)) {
            // The GUI sees the move in a line of its own first, as of any move the engine plays.
            IterationReport line;
            line.depth = 1;
            SetReportLine(line, &move, 1);
            showLine(line);
            char text[MoveTextSize];
            MoveToText(text, move);
            if (request.playsMove) PlayGameMove(move);
            if (door_.move != nullptr) door_.move(move, NoMove, true);
            logLine("-M: move(book): ", static_cast<const char*>(text));
            lastMoveFromBook_ = true;
            return GoOutcome::BookMove;
        }
    }
    goFromBook_ = lastMoveFromBook_;
    SearchBudget budget = budgetFor(request.clock, lastMoveFromBook_);
    if (request.nodesPerSecond > 0 && budget.timed) {
        request_.nodes = std::max<std::uint64_t>(1, std::uint64_t(budget.moveTime) * request.nodesPerSecond / 1000);
        budget.timed = false;
        budget.extraTime = 0;
        logLine("-M: node budget for the move: ", request_.nodes);
    }
    lastMoveFromBook_ = false;
    startSearch(budget, request.ponder ? Activity::Pondering : Activity::Thinking, true);
    return GoOutcome::Searching;
}

// A node or mate limit ends a search that no clock or depth would: it ends at the limit, or
// where the depth runs out, unless the GUI asked for a search until it says stop.
SearchBudget GameSession::budgetFor(const ClockReport& clock, bool firstOutOfBook) const {
    SearchBudget budget = BudgetFor(clock, firstOutOfBook);
    if (budget.untilStop && !clock.infinite && (request_.nodes != 0 || request_.mateMoves != 0))
        budget.untilStop = false;
    return budget;
}

AnalysisOutcome GameSession::Analyse() {
    if (!positionIsPlayable()) {
        logLine("-M: no position to analyse");
        return AnalysisOutcome::NoPosition;
    }
    request_ = GoRequest{};
    request_.playsMove = false;
    const bool restricted = rootChoice_.Restricted();
    if (restricted) request_.rootMoves = rootChoice_.Allowed();
    Move moves[MoveListCapacity];
    if (legalMoves(moves) == 0 || (restricted && request_.rootMoves.empty())) {
        logLine("-M: no legal move to analyse");
        return sideToMoveInCheck() ? AnalysisOutcome::Mated : AnalysisOutcome::Stalemated;
    }
    expected_ = NoMove;
    // The search starts one iteration past what the table already knows of the position, and
    // after a move in analysis that is often the previous search's depth: seconds may pass
    // before its first line. The table's exact verdict is shown at once instead, as its own
    // depth with no nodes; it is no verdict on some of the moves only.
    const HashEntry* entry = restricted ? nullptr : trustedRootEntry();
    if (entry != nullptr && entryBound(*entry) == BoundExact && entryDepth(*entry) >= int(FirstIteration)) {
        IterationReport report;
        report.depth = std::uint32_t(entryDepth(*entry));
        report.score = entryScore(*entry);
        ReadTableLine(report);
        if (!report.pv.empty() && door_.thinking != nullptr) door_.thinking(report);
    }
    SearchBudget budget;
    budget.untilStop = true;
    startSearch(budget, Activity::Analysing, restricted);
    return AnalysisOutcome::Started;
}

Move GameSession::Hint() {
    if (activity_ == Activity::Pondering) return expected_;
    if (Searching() || !positionIsPlayable()) return NoMove;
    if (hintAt_ == GameChanges() && hint_ != NoMove && isLegalMove(hint_)) return hint_;
    if (const HashEntry* entry = ttLookup(); entry != nullptr && isLegalMove(entryMove(*entry)))
        return entryMove(*entry);
    hint_ = searchHint();
    hintAt_ = GameChanges();
    return hint_;
}

// The search for a hint shows nothing and plays nothing; Hint waits for its answer.
Move GameSession::searchHint() {
    if (firstLegalMove() == NoMove) return NoMove;
    logLine("-M: a short search for the hint");
    SearchBudget budget;
    budget.timed = true;
    budget.moveTime = HintSearchMs;
    budget.depth = HintSearchDepth;
    hint_ = NoMove;
    startSearch(budget, Activity::Hinting);
    awaitedSearch = number_;
    ApplySearchEventsUntil(awaitedAnswered);
    return hint_;
}

void GameSession::SetOwnBook(bool use) { ownBook_ = use; }

void GameSession::SetMultiPv(int lines) { multiPv_ = std::clamp(lines, 1, MaxMultiPv); }

int GameSession::MultiPv() const { return multiPv_; }

void GameSession::SetPonderAfterMove(bool ponder) { ponderAfterMove_ = ponder; }

void GameSession::RefusePondering() { ponderRefused_ = true; }

bool GameSession::PonderHit(const char* replyText, const ClockReport* clock) {
    if (activity_ != Activity::Pondering || stopAsked_) return false;
    if (replyText != nullptr && (expected_ == NoMove || std::strcmp(replyText, expectedText_) != 0)) return false;
    if (replyText == nullptr && expected_ != NoMove) return false;
    const SearchBudget budget = clock != nullptr ? budgetFor(*clock, false) : budgetFor(request_.clock, goFromBook_);
    if (!engineSearch.ponderHit(budget, number_ + 1)) return false;
    ++number_;
    // The reply is in the game now for good.
    expected_ = NoMove;
    activity_ = Activity::Thinking;
    return true;
}

void GameSession::MoveNow() {
    if (!Searching()) return;
    stopAsked_ = true;
    engineSearch.stop();
}

void GameSession::WaitForMove(bool refusePonder) {
    if (!Searching()) return;
    if (refusePonder) ponderRefused_ = true;
    // A pondering asked to stop (UCI's "stop") answers; any other, and an analysis, would
    // never end by itself.
    if (activity_ == Activity::Analysing || (activity_ == Activity::Pondering && !stopAsked_)) {
        Cancel();
        return;
    }
    awaitedSearch = number_;
    ApplySearchEventsUntil(awaitedAnswered);
}

void GameSession::Cancel() {
    if (!Searching()) return;
    ++number_;
    engineSearch.cancel(number_);
    activity_ = Activity::Idle;
    // The expected reply of a pondering that did not come is no move of the game.
    if (expected_ != NoMove) {
        expected_ = NoMove;
        ::TakeBack(1, "pondering");
    }
}

SearchProgress GameSession::Progress() const { return ReadSearchProgress(); }

std::uint32_t GameSession::SearchMilliseconds() const { return engineSearch.milliseconds(); }

void GameSession::RunTestSuite(const char* fileName, std::uint8_t depth) {
    RunEpdSuite(fileName, depth, true);
    ::ForgetGame();
}
