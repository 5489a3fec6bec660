unit Gamma;

interface

implementation

end.
