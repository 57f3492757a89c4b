// The simulated host client: everything a test needs in one include.
#pragma once

#include "hostsim/addresses.h"
#include "hostsim/controls.h"
#include "hostsim/drivers.h"
#include "hostsim/events.h"
#include "hostsim/frame_sink.h"
#include "hostsim/host.h"
#include "hostsim/kit.h"
#include "hostsim/probe.h"
#include "hostsim/records.h"
#include "hostsim/winapi_sim.h"
