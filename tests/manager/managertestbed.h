#pragma once

// The fixture lives in support/ so the CLI tests can use it too.
#include "support/managertestbed.h"
