// The one owner of the game: the position and its record, the side to move, takebacks, the
// book choice, the move policy and the search's lifetime. The doors turn protocol text into
// its operations and its reports into protocol text; the search only reports to it. Every
// operation, and every report it applies, runs on the command thread.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "board/types.h"
#include "engine/session/clock.h"
#include "engine/session/game_record.h"
#include "engine/session/playing_strength.h"
#include "engine/session/root_choice.h"
#include "engine/session/search_events.h"
#include "search/draw.h"
#include "search/search_progress.h"

// How a game ends with the engine's move.
enum class GameEnd { None, MateGiven, DrawByRule };

// What the session tells its door, on the command thread.
struct SessionDoor {
    // A completed iteration of the running search (the engine's own, a pondering or an
    // analysis). While pondering on an expected reply the line starts with that reply. Before
    // the engine's move, the last line starts with that move and tells the search's whole time:
    // when none did (a book move, an iteration cut short, a fail low or high, the table's
    // verdict), or the search went on after it, one more line says what is known of the move,
    // with the search's nodes and time.
    void (*thinking)(const IterationReport& report) = nullptr;
    // The engine's move: from the book, or a search's with the reply it expects (NoMove if
    // none). A move the game keeps is already played when this comes.
    void (*move)(Move move, Move ponder, bool fromBook) = nullptr;
    // The side to move has no legal move: mated or stalemated.
    void (*noMove)(bool mated, Colour sideToMove) = nullptr;
    // The engine's move ended the game; sideToMove is the side after it.
    void (*gameEnd)(GameEnd end, Colour sideToMove) = nullptr;
    // The position is drawn by rule before the engine moves: the draw is claimed.
    void (*drawClaim)(DrawRule rule) = nullptr;
    // The root move the running search has taken up, after its first second.
    void (*rootMove)(const RootMoveReport& report) = nullptr;
};

// How a door tells its GUI of a setup that did not go as asked.
struct SetupReplies {
    void (*rejected)() = nullptr;     // the text is no position to play from
    void (*bookMissing)() = nullptr;  // the initial position's book could not be read
    // A rejected text leaves the game before it in play (UCI), rather than no position (xboard).
    bool keepsGame = false;
};

// A request for the engine's move, and how it is to be answered.
struct GoRequest {
    ClockReport clock;         // what the GUI said of the clock, for the side to move
    bool playsMove = true;     // the move is played in the game (xboard) or only named (UCI)
    bool claimsDraws = false;  // a position drawn by rule is claimed instead
    bool ponder = false;       // think on the opponent's time until PonderHit or Stop
    // Limits of their own (UCI's "go nodes", "go mate", "go searchmoves"). A search with a
    // limit and no clock ends at the limit (or its depth) rather than waiting for a stop.
    std::uint64_t nodes = 0;     // about this many nodes of every kind; 0: none
    int mateMoves = 0;           // until a mate in this many moves or fewer; 0: none
    std::vector<Move> rootMoves; // only these moves at the root, legal ones; empty: every move
    // The clock counts nodes, this many a second (xboard's "nps"): the move's time becomes a
    // node budget, the same on every machine. 0: the clock counts time.
    std::uint64_t nodesPerSecond = 0;
};

// NoMoveLeft: every legal move was left out of the choice (RootMoves); the door heard of it
// as of a side without a legal move.
enum class GoOutcome { NoPosition, DrawClaimed, BookMove, Searching, NoMoveLeft };
enum class AnalysisOutcome { NoPosition, Mated, Stalemated, Started };

class GameSession {
public:
    // The start-up both doors share: unbuffered output, `announce` (the door's greeting, if
    // any), the search thread, the tables, an empty transposition table, and the initial
    // position quietly set up.
    void Start(const SessionDoor& door, void (*announce)() = nullptr);
    // Ends any search without a move and ends the search thread.
    void Quit();
    // Applies one report of the search (the inbox hands them over).
    void Apply(SearchEvent& event);

    // The game.
    // Sets up a new game from FEN text (see SetUpGame) and has the door tell its GUI of a
    // rejected text or a missing book, which the Log hears of from here. False when rejected.
    bool SetUp(const char* text, const SetupReplies& replies);
    // Whether a setup of this text with these moves would only repeat the game set up last
    // and go on from it: then only the moves past MovesPlayed are still to be played, and the
    // transposition table keeps what the search learnt.
    bool GoesOnBy(const char* text, const std::vector<std::string>& moves) const;
    // Whether it would set up an earlier position of that game (see GameGoesBackTo).
    bool GoesBackTo(const char* text, const std::vector<std::string>& moves) const;
    int MovesPlayed() const;
    // A move of the game, when it is legal in the game position; false otherwise.
    bool PlayMove(Move move);
    bool TakeBack(int count, const char* command, bool keepTable = false);
    // An edit of the position: this side is to move from now on. The game goes on from the
    // position as it now stands; nothing before the edit can be taken back.
    void SetSideToMove(Colour side);
    // No game to go back in or go on from (a test suite played its own positions on the
    // board; a UCI GUI starts a new game or emptied the table with its book).
    void ForgetGame();
    bool PositionPlayable() const;
    // Whether the move is legal in the game position.
    bool LegalInGame(Move move) const;
    Colour SideToMove() const;
    int FullmoveNumber() const;

    // The engine's move, by the policy: a drawn position claimed, a book move played at once,
    // or a search within the clock's budget that answers later through the door. A request
    // without root moves of its own chooses among those RootMoves leaves.
    GoOutcome Go(const GoRequest& request);
    // Analyses the position without limit until Cancel; the table's exact verdict first. Only
    // the moves RootMoves leaves are analysed; with none left the position counts as one
    // without a legal move.
    AnalysisOutcome Analyse();
    // The moves the GUI left out of the engine's choice at the root, for the game position.
    RootChoice& RootMoves() { return rootChoice_; }
    // A move to suggest to the side to move (xboard's "hint"), while no search runs or while
    // pondering: the reply a pondering plays on, the reply the last search expected while the
    // game stands where that search left it, the table's move (the book's among them), or
    // else the move of a short search. NoMove without a position or a legal move, and while
    // the engine thinks on its own move.
    Move Hint();
    // Whether the engine plays from its book (UCI's "OwnBook"); on at the start.
    void SetOwnBook(bool use);
    // How many best lines every search shows (MultiPV), the move played being the first's;
    // 1 at the start.
    void SetMultiPv(int lines);
    int MultiPv() const;
    // After each of its moves in play, the engine thinks on the reply the table expects.
    void SetPonderAfterMove(bool ponder);
    // No pondering may start after the running search's move (xboard's "easy").
    void RefusePondering();
    // The opponent played the reply the pondering expected (replyText; nullptr for a
    // pondering the GUI asked for): the search goes on as the engine's own, its budget from
    // `clock` (nullptr: the clock of the "go" that started it). False when it was not
    // pondering on that reply; nothing changes then.
    bool PonderHit(const char* replyText, const ClockReport* clock);
    // The search answers now with the best move so far (the answer comes through the inbox).
    void MoveNow();
    // Waits, applying the search's reports, until the running search has answered; a pondering
    // not asked to stop, or an analysis, is cancelled instead. With refusePonder no pondering
    // starts after the move.
    void WaitForMove(bool refusePonder = true);
    // The search ends without a move; a pondering's expected reply is taken back.
    void Cancel();

    bool Searching() const { return activity_ != Activity::Idle; }
    bool Pondering() const { return activity_ == Activity::Pondering; }
    // How far the running search has come, and since when it runs.
    SearchProgress Progress() const;
    std::uint32_t SearchMilliseconds() const;

    // The EPD suite on the board; the game is forgotten after it.
    void RunTestSuite(const char* fileName, std::uint8_t depth);

private:
    enum class Activity { Idle, Thinking, Pondering, Analysing, Hinting };

    // The limits of request_ hold for a search of the engine's own and for an analysis of
    // some root moves only, none for any other.
    void startSearch(const SearchBudget& budget, Activity activity, bool limited = false);
    SearchBudget budgetFor(const ClockReport& clock, bool firstOutOfBook) const;
    void apply(IterationReport& report);
    void apply(SearchAnswer& answer);
    void playAnswer(const SearchAnswer& answer);
    void showLine(IterationReport& report);
    void showAnswerLine(const SearchAnswer& answer);
    void ponderOn(Move expected);
    bool claimDrawnRoot();
    Move searchHint();
    void limitToLevel(Activity activity);
    void playLevelLine(SearchAnswer& answer);

    SessionDoor door_;
    Activity activity_ = Activity::Idle;
    SearchNumber number_ = 0;
    GoRequest request_;
    bool goFromBook_ = false;
    bool lastMoveFromBook_ = false;
    bool ponderAfterMove_ = false;
    bool ownBook_ = true;
    int multiPv_ = 1;
    bool ponderRefused_ = false;
    bool stopAsked_ = false;
    // The first move of the last line the door was given: the GUI checks the move against it.
    Move shownFront_ = NoMove;
    // ... and how long the search had run then: a GUI counts the time after it as unreported.
    std::uint32_t shownMs_ = 0;
    // The reply a pondering played on the game, until it comes or is taken back.
    Move expected_ = NoMove;
    char expectedText_[6] = {};
    std::string expectedSan_;
    // The position whose draw the engine claimed last: if the GUI plays on from it, so does
    // the engine.
    bool drawClaimed_ = false;
    std::uint64_t claimedDrawKey_ = 0;
    RootChoice rootChoice_;
    // The running search plays at a level below full strength: its lines are kept to choose
    // from, and only the ones the GUI asked for (MultiPV) are shown.
    bool levelActive_ = false;
    int levelAllowance_ = 0;
    LevelPick levelPick_;
    // The move to suggest in the game position of count hintAt_ (GameChanges).
    Move hint_ = NoMove;
    std::uint64_t hintAt_ = 0;
};

// The transposition table's sizes in megabytes: the one it starts with, and the bounds of
// those it can be given.
extern const int DefaultTableSize;
extern const int SmallestTableSize;
extern const int LargestTableSize;
// Gives the table a new size, empty (only while no search runs): the largest power of two of
// megabytes within the request and the table's limits that the system grants. Returns it.
int ResizeTable(int megabytes);

// The session of this process.
extern GameSession gameSession;
