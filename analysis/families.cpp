#include "family.h"

// Each family is a file of its own; to add one, write its file and name it here.
const ShapeFamily& EmgFamily();      // emgfamily.cpp
const ShapeFamily& EghFamily();      // eghfamily.cpp
const ShapeFamily& BiGaussFamily();  // bigaussfamily.cpp

std::span<const ShapeFamily* const> Families() {
    static const ShapeFamily* const list[] = {&EmgFamily(), &EghFamily(), &BiGaussFamily()};
    return list;
}
