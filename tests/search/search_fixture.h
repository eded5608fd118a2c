// What the search tests share: a clean search state, positions from FEN, moves from text, and
// the Log caught in a string.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "board/position.h"
#include "book/game_setup.h"
#include "movegen/make_move.h"
#include "notation/move_text.h"
#include "notation/setup.h"
#include "platform/log.h"
#include "search/search_control.h"
#include "search/search_plies.h"
#include "search/search_thread.h"
#include "search/transposition.h"

class SearchFixture : public ::testing::Test {
protected:
    void SetUp() override {
        savedLog = Log.std::ios::rdbuf(log.rdbuf());
        savedEngineState = engineState.load();
        plyCursor = searchPlies;
        for (SearchPly& ply : searchPlies) {
            ply.killer1 = NoMove;
            ply.killer2 = NoMove;
            ply.listStart = nullptr;
        }
        abortSearch = 0;
        failLow = 0;
        maxDepth = 63;
        engineState = Thinking;
        clearSearchCounters();
        clearSearchLimits();
    }

    void TearDown() override {
        Log.std::ios::rdbuf(savedLog);
        engineState = savedEngineState;
        abortSearch = 0;
        plyCursor = searchPlies;
        clearSearchLimits();
    }

    // Also empties the table and the history, as every setup does.
    static void setUpFen(const char* fen) { ASSERT_TRUE(SetupPosition(fen)) << fen; }

    // A move of the side to move in the live position.
    static Move moveOf(const char* text) {
        const Move move = ParseMove(text);
        EXPECT_NE(move, NoMove) << text;
        return move;
    }

    static std::string textOf(Move move) {
        char text[8];
        MoveToText(text, move);
        return text;
    }

    // Plays a move as a game move below the root: it stays on the ply stack.
    static void playGameMove(const char* text) {
        const Move move = moveOf(text);
        writeSnapshot(*plyCursor);
        makeMove(move, *plyCursor);
    }

    // The start position, then both knights out and back the given number of times: the game
    // stands where it began, that position seen as many times before.
    static void startAfterKnightsOutAndBack(int rounds) {
        setUpFen(initialFen);
        for (int i = 0; i < rounds; ++i)
            for (const char* move : {"g1f3", "g8f6", "f3g1", "f6g8"}) playGameMove(move);
    }

    // Plays a move from the root record the way a search node does, so that the node after it
    // finds its parent's list, list cursor and snapshot at record 0; takeBack undoes it.
    static void playFromRoot(const char* text) {
        const Move move = moveOf(text);
        SearchPly& root = searchPlies[0];
        moveStack[0] = {0, move};
        root.listStart = moveStack;
        root.listCursor = moveStack;
        root.listEnd = moveStack + 1;
        writeSnapshot(root);
        makeMove(move, *plyCursor);
        plyCursor = searchPlies + 1;
        plyCursor->listStart = nullptr;
    }
    static void takeBack() {
        plyCursor = searchPlies;
        unmakeMove(searchPlies[0].listCursor->move, *plyCursor);
        searchPlies[0].listStart = nullptr;
    }

    std::vector<std::string> logLines() const {
        std::vector<std::string> lines;
        std::istringstream in(log.str());
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    // The depths of the iterations the log reports as completed.
    std::vector<int> completedDepths() const {
        std::vector<int> depths;
        for (const std::string& line : logLines())
            if (line.rfind("-E:N= ", 0) == 0)
                depths.push_back(std::stoi(line.substr(line.find('\t') + 1)));
        return depths;
    }

    bool logHas(const std::string& line) const {
        for (const std::string& l : logLines())
            if (l == line) return true;
        return false;
    }

    std::ostringstream log;
    std::streambuf* savedLog = nullptr;
    std::uint32_t savedEngineState = 0;
};
