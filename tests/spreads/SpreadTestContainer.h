#pragma once

#include "platform/testing/SandboxContainer.h"

#include <filesystem>
#include <string>
#include <vector>

// A fresh app container in a temporary folder for one spread test. Its bundle is either a folder
// of its own, into which the test writes a small template database, or the built bundle of
// resources. Log lines are collected while it lives.
class SpreadTestContainer final {
  public:
    enum class Bundle { Fixture, Shipped };

    explicit SpreadTestContainer(Bundle bundle);
    ~SpreadTestContainer();
    SpreadTestContainer(const SpreadTestContainer&) = delete;
    SpreadTestContainer& operator=(const SpreadTestContainer&) = delete;

    // Creates the fixture bundle's template database with the shipped table layout, then runs
    // `rows` (INSERT statements) on it.
    void writeTemplateDatabase(const std::string& rows) const;
    std::filesystem::path databasePath() const;
    bool logged(const std::string& fragment) const;

  private:
    testing::SandboxContainer sandbox;
    std::vector<std::string> logLines;
};
