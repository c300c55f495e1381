placeholder for the sample boot drive
