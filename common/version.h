// The product version, written into the version resource of every deliverable.
#pragma once
#define ORV_VERSION_BINARY 1,0,0,0
#define ORV_VERSION_TEXT   "1.0.0"
