// Placeholder until the shared file layer lands.
