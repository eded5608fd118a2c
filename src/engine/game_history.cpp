// Keeping a long game's history on the ply stack within its bound.
#include "engine/game_history.h"

#include <algorithm>
#include <cstring>

#include "board/position.h"

void keepRoomForSearch() {
    const std::ptrdiff_t current = currentPly - plyStack;
    if (PlyStackCount - 1 - current >= SearchStackRoom) return;

    // The reversible stretch ends at the current entry; its counter says how far back it goes.
    const std::ptrdiff_t kept = std::min<std::ptrdiff_t>({currentPly->fifty, FarthestLookBack, current});
    const std::ptrdiff_t first = current - kept;
    std::memmove(plyStack, plyStack + first, std::size_t(kept + 1) * sizeof(PlyState));
    std::memset(plyStack + kept + 1, 0, std::size_t(current - kept) * sizeof(PlyState));
    currentPly = plyStack + kept;
}
