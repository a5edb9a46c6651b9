// The lexical layer of the scene interpreter: continuation, command starts and parameters.
#pragma once

#include <cstdint>
#include <string>

#include "rip/scene_file.h"

namespace rip {

constexpr size_t MaxTextParam = 255;

// True when a text parameter stopped at a | and so took the next command's first character.
extern bool PendingCommandStart;

struct ParamPair {
  char first, second;
};

char ReadSceneChar(SceneFile& file);
ParamPair ReadParamPair(SceneFile& file);
uint16_t DecodeMegaNum(char first, char second);
uint16_t ReadNumberParam(SceneFile& file);
std::string ReadTextParam(SceneFile& file);
bool FindCommandStart(SceneFile& file);

}  // namespace rip
