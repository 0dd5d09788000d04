// The usage names what the whole program uses: every option, variable and file, including the
// names that the launch, the server search and the game table define.
#include <gtest/gtest.h>

#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "game/games.h"
#include "game/launch.h"
#include "net/query.h"
#include "usage.h"

namespace {

TEST(Usage, NamesEveryOptionVariableAndFileOfTheProgram) {
  const std::string text(USAGE_Text());
  std::istringstream fixed(
      "-game -config -extraconfig -savedir -cdrom -port -nogui -response @FILE -version --version "
      "-help --help MURKWADDIR MURKWADPATH TEXTSCREEN_FONT SDL_VIDEODRIVER TEMP");
  std::vector<std::string> names{std::istream_iterator<std::string>(fixed),
                                 std::istream_iterator<std::string>()};
  names.insert(names.end(), {QUERY_MASTER_SERVER_VARIABLE, SETUP_RESPONSE_FILE_NAME,
                             SETUP_TEST_CONFIG_FILE_NAME, SETUP_TEST_EXTRA_CONFIG_FILE_NAME});
  for (const GameEntry& game : SETUP_GameTable()) {
    names.push_back(game.config_file);
    names.push_back(game.extra_config_file);
    names.push_back(game.pattern);                  // as the value of -game
    names.push_back(std::string(game.executable));  // the game started beside the tool
    names.push_back(std::string(game.executable) + "-setup");
  }
  for (const std::string& name : names) {
    EXPECT_NE(text.find(name), std::string::npos) << name;
  }
}

}  // namespace
