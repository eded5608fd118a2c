// The playing levels: their settings and the choice among the lines.
#include "engine/session/playing_strength.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <random>

#include "search/scores.h"

namespace {

bool limitStrength = false;
int limitElo = StrongestLimitedElo;
int skillLevel = FullSkillLevel;

// The node budget doubles every EloPerDoubling points from BudgetAt1000 at level 1000; no
// budget is below LeastBudget, which still finds a mate in two in the middlegame positions of
// the tests (the time control caps every budget anyway). Fitted to games against rated
// opponents.
constexpr int BudgetEloAnchor = 1000;
constexpr double BudgetAt1000 = 1200;
constexpr double EloPerDoubling = 95;
constexpr std::uint64_t LeastBudget = 1000;
// Four lines give the choice a plausible second, third and fourth move; more would spend the
// budget on moves no player would consider.
constexpr int LinesToChooseFrom = 4;
// The allowance at the levels the games measured, straight lines between them: below a piece
// (about 300 cp) from 1400 on, less than a pawn at the top level. The weakest levels do leave
// pieces hanging; their budget can shrink little further, so the allowance does most of their
// weakening.
struct AllowancePoint {
    int elo;
    int centipawns;
};
constexpr AllowancePoint Allowances[] = {
    {1000, 630}, {1200, 430}, {1400, 200}, {1600, 130}, {1800, 70}};

int allowanceAt(int elo) {
    constexpr int points = int(std::size(Allowances));
    int upper = 1;
    while (upper < points - 1 && Allowances[upper].elo < elo) ++upper;
    const AllowancePoint& low = Allowances[upper - 1];
    const AllowancePoint& high = Allowances[upper];
    const int centipawns =
        low.centipawns + (elo - low.elo) * (high.centipawns - low.centipawns) / (high.elo - low.elo);
    return std::max(0, centipawns);
}

std::mt19937& randomBits() {
    static std::mt19937 bits{std::random_device{}()};
    return bits;
}

}  // namespace

void SetLimitStrength(bool limit) { limitStrength = limit; }
void SetLimitElo(int elo) { limitElo = std::clamp(elo, WeakestElo, StrongestLimitedElo); }
void SetSkillLevel(int level) { skillLevel = std::clamp(level, 0, FullSkillLevel); }

int SkillLevelElo(int level) {
    return WeakestElo + (StrongestLimitedElo - WeakestElo) * std::clamp(level, 0, FullSkillLevel - 1) /
                            (FullSkillLevel - 1);
}

int PlayingElo() {
    if (limitStrength) return limitElo;
    if (skillLevel < FullSkillLevel) return SkillLevelElo(skillLevel);
    return 0;
}

LevelSettings SettingsFor(int elo) {
    LevelSettings settings;
    const double budget = BudgetAt1000 * std::exp2(double(elo - BudgetEloAnchor) / EloPerDoubling);
    settings.nodes = std::max(LeastBudget, std::uint64_t(budget));
    settings.lines = LinesToChooseFrom;
    settings.allowance = allowanceAt(elo);
    return settings;
}

void LevelPick::note(const IterationReport& report) {
    if (!report.pv.empty()) reports_.push_back(report);
}

// The node budget cuts the last iteration short, most often before all its lines: the best
// line is the deepest first line, the others those of the deepest iteration that completed
// the most lines, less any that starts with the best line's move.
const IterationReport* LevelPick::choose(int allowance) {
    const IterationReport* best = nullptr;
    int mostLines = 0;
    for (const IterationReport& report : reports_) {
        if (report.line <= 1 && (best == nullptr || report.depth >= best->depth)) best = &report;
        mostLines = std::max(mostLines, report.line);
    }
    if (best == nullptr || isWinningMate(best->score) || allowance <= 0) return nullptr;
    std::uint32_t fullDepth = 0;
    for (const IterationReport& report : reports_)
        if (report.line == mostLines) fullDepth = std::max(fullDepth, report.depth);
    std::uniform_int_distribution<int> share(0, allowance);
    const IterationReport* chosen = best;
    int chosenValue = best->score + share(randomBits());
    for (const IterationReport& report : reports_) {
        if (report.depth != fullDepth || (report.line <= 1 && best->depth == fullDepth)) continue;
        if (report.pv.front() == best->pv.front()) continue;
        // A line far below the best is never chosen, whatever the draw: the bound of the
        // allowance keeps a level from missing what it must not miss.
        if (report.score < best->score - allowance) continue;
        const int value = report.score + share(randomBits());
        if (value > chosenValue) {
            chosen = &report;
            chosenValue = value;
        }
    }
    return chosen == best ? nullptr : chosen;
}
