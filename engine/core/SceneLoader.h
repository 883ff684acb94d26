#pragma once
#include "engine/core/Template.h"
