#include "Application.h"

int main(int argc, char** argv) { return rq::applicationMain(argc, argv, rq::systemServices); }
