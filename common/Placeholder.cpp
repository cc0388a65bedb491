// placeholder until the common services land
