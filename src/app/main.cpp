/*
 * Runs the game with the parsed options, unless the parser returns a status of zero or more, which
 * becomes the exit code.
 */
#include <iostream>

#include "app/CommandLine.hpp"
#include "app/GameApp.hpp"

int main(int argc, char** argv) {
  zibbly::AppOptions options;
  if (int status = zibbly::parseCommandLine(argc, argv, options, std::cout, std::cerr); status >= 0) return status;
  zibbly::GameApp app(std::move(options), std::cout, std::cerr);
  return app.run();
}
