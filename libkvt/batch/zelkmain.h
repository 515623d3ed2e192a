#pragma once

// The batch measurement driver: runs measurements on pictures without the
// window and writes their results as HTML fragments.

// Command line "program output test picture [arguments...]" runs one
// measurement; "program file" runs every line of an argument file, each line
// "name output test picture [arguments...]"; "program --help" prints the
// usage. Sets kvtLog to printf so the measurements' diagnostic lines reach
// standard output; what is wrong with the input goes to standard error.
// 0 when every measurement ran, 1 otherwise.
int ZelkMain(int argc, char** argv);

// One measurement: argv[1] the report (empty: standard output), argv[2] the
// test number, argv[3] the picture, then the test's arguments; argv[0] is
// not read. Pictures are read only from regular files of no more pixels
// than VANTOREL_MAX_PIXELS allows, and no report, chart or picture is
// written over the picture read. 0 when it ran, 1 after wrong input, an
// unreadable picture or an error inside the measurement.
int normal_app(int argc, char** argv);
