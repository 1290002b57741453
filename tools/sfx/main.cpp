// qv_sfxgen: the sound synthesiser's command line; all the work is in the qv_sfx library.

#include <iostream>

#include "sfx/SfxCommand.h"

int main(int argc, char** argv) {
  return qv::sfx::SfxCommand::run(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
