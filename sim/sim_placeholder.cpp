// Replaced by the stand-in servers.
