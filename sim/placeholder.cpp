// The simulator library; its pieces live beside this file.
