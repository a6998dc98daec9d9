// The platform's exception: what ends a command with a text the application object shows.
#pragma once

#include <exception>
#include <utility>

#include "ansistring.h"

class Exception : public std::exception {
  public:
    explicit Exception(AnsiString msg) : Message(std::move(msg)) {}
    const char* what() const noexcept override { return Message.c_str(); }
    AnsiString Message;
};
