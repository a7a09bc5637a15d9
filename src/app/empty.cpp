// Keeps the app library non-empty while the app has no other sources.
