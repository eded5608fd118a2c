// Builds the attack tables once, before any test runs: they are write-once globals.
#include "support/tables_once.h"

#include <gtest/gtest.h>

#include "board/attack_tables.h"

namespace {
struct TablesOnce : ::testing::Environment {
    void SetUp() override { initTables(); }
};
const auto* const tablesOnce = ::testing::AddGlobalTestEnvironment(new TablesOnce);
}  // namespace
