// One line of an EPD test suite split into its position and the operations a runner judges
// by: the id, the best and avoided moves and the points per move of STS's c0.
#pragma once

#include <string>
#include <vector>

// A move of STS's c0 ("Nf3=10, Nc3=4") and the points it earns.
struct EpdMovePoints {
    std::string move;
    int points = 0;
};

struct EpdRecord {
    std::string position;                 // the four position fields, as written
    std::string id;                       // empty without an id
    std::vector<std::string> bestMoves;   // bm, as written (SAN or coordinates)
    std::vector<std::string> avoidMoves;  // am
    std::vector<EpdMovePoints> points;    // c0, when it is a list of move=points
};

// Whether the line holds no record: blank, or a comment starting with '#'.
bool IsEpdFiller(const std::string& line);

// Reads a record from the line; a trailing carriage return (a file with DOS line ends) is
// left out. False when the line has no four position fields. Operations other than id, bm,
// am and c0 are skipped, and a c0 that is not a list of move=points (a plain comment in
// other suites) gives no points.
bool ParseEpdRecord(const std::string& line, EpdRecord& record);
