#pragma once
// wipectl plan|commit: argv[1] is the verb.
int run_plan(int argc, char** argv);
