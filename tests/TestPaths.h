#pragma once

// Where the build that runs the tests keeps its bundle and fixtures. The folders are compiled into
// one generated file of the build, not into the flags of every test, so the tests' objects do not
// depend on where the tree is checked out and a compiler cache can share them between checkouts.
namespace test_paths {

const char* bundleDir(); // the assembled Morvane.bundle
const char* sourceDir(); // the source tree's root

} // namespace test_paths
