// Operating-system services for POSIX systems.
