#pragma once
// The common helpers in one include, for callers that use several.
#include "engine/files/file_type.h"
#include "engine/files/host_path.h"
#include "engine/messages/error_beep.h"
#include "engine/messages/message_boxes.h"
#include "engine/programs/start_program.h"
#include "engine/text/date_helpers.h"
#include "engine/text/text_helpers.h"
