// Builds the engine's tables once, before any test runs: they are write-once globals.

#include <gtest/gtest.h>

#include "eval/engine_tables.h"

namespace {
struct TablesOnce : ::testing::Environment {
    void SetUp() override { initEngineTables(); }
};
const auto* const tablesOnce = ::testing::AddGlobalTestEnvironment(new TablesOnce);
}  // namespace
