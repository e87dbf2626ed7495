/*
 * Checks that the event log drops lines while it is disabled, passes each recorded line to its
 * listener in order, and empties on Clear.
 */
#include "engine/diagnostics/EventLog.h"

#include <gtest/gtest.h>

using namespace tq;

TEST(EventLog, RecordsOnlyWhenEnabled) {
    TEventLog log;
    std::vector<std::string> seen;
    log.SetListener([&](const std::string& line) { seen.push_back(line); });
    log.AddLine("dropped");
    log.SetEnabled(true);
    log.AddLine("codec type: ctWave");
    EXPECT_EQ(log.Lines(), std::vector<std::string>{"codec type: ctWave"});
    EXPECT_EQ(seen, log.Lines());
    log.Clear();
    EXPECT_TRUE(log.Lines().empty());
}
