/*
 * Entry point: hands the program's shell variant to run, which never returns.
 */
#include "app/setup_app.h"

int main() { pelorin::run(pelorin::program_variant()); }
