// Builds the engine's tables once for the whole test binary.
#pragma once
