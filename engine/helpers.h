#pragma once
// The common helpers in one include, for callers that use several.
#include "engine/date_helpers.h"
#include "engine/error_beep.h"
#include "engine/file_type.h"
#include "engine/host_path.h"
#include "engine/message_boxes.h"
#include "engine/start_program.h"
#include "engine/text_helpers.h"
